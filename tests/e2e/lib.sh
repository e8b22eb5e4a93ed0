# Helpers for end-to-end tests: the real executable in a real terminal (tmux).
# Each test sources this file, with RUX set to the executable.

set -u
SESSION="rux-e2e-$$"
WORK=$(mktemp -d)

# A tmux server of the test's own, started without a configuration file: a developer's own
# tmux sessions, options and key bindings cannot change what the test sees.
TMUX_SOCKET="rux-e2e-$$"
unset TMUX
tm() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    if tm has-session -t "$SESSION" 2>/dev/null; then
        echo "--- screen ---" >&2
        tm capture-pane -p -t "$SESSION" >&2
    fi
    exit 1
}

# start_rux [env assignments...] -- [arguments...]: starts RUX in a 100x30 tmux session.
start_rux() {
    local envs=() args=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    args=("$@")
    tm new-session -d -s "$SESSION" -x 100 -y 30 \
        "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ${envs[*]} $RUX ${args[*]}; echo RUX-EXIT=\$?; sleep 30"
}

screen() { tm capture-pane -p -t "$SESSION"; }

# wait_for TEXT [seconds]: waits until the screen shows TEXT.
wait_for() {
    local text=$1 limit=${2:-5} i
    for ((i = 0; i < limit * 20; i++)); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "screen never showed: $text"
}

# wait_gone TEXT [seconds]
wait_gone() {
    local text=$1 limit=${2:-5} i
    for ((i = 0; i < limit * 20; i++)); do
        screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    fail "screen still shows: $text"
}

keys() { tm send-keys -t "$SESSION" "$@"; }
