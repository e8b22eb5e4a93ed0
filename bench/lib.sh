# The tmux driving shared by the benches that run the program in a real terminal. Set socket
# and session before sourcing; wait_seconds (default 30) is how long wait_for waits by default.
unset TMUX
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT

screen() { tm capture-pane -p -t "$session"; }
wait_for() { # TEXT [seconds]
    local until=$((SECONDS + ${2:-${wait_seconds:-30}}))
    while ((SECONDS < until)); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.001
    done
    echo "the screen never showed: $1" >&2
    screen >&2
    exit 1
}
# Polls as fast as tmux answers, for the end of a timed step.
until_shows() { until screen | grep -qF -- "$1"; do :; done; }
keys() { tm send-keys -t "$session" "$@"; }
now_us() { echo "${EPOCHREALTIME/./}"; }
