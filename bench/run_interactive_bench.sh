#!/usr/bin/env bash
# The interactive program's costs in a real terminal (tmux):
#  - the CPU an idle RUX uses over 10 seconds (target: under 1% of one core), with the two
#    start-up windows open;
#  - the time from start to the first complete screen (target: under 50 ms), beside the time
#    the same measurement gives for a program that prints one line at once (the floor that
#    tmux and the polling add).
# Usage: bench/run_interactive_bench.sh BUILD_DIR
set -eu
build=${1:-build}
rux=${RUX_BENCH_PROGRAM:-$(cd "$build" && pwd)/rux}
work=$(mktemp -d)
session=rux-bench-$$
# A tmux server of the bench's own: the user's sessions and options stay out of it.
socket=rux-interactive-bench-$$
unset TMUX
tmux() { command tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/drive"
export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# first_screen SESSION TEXT COMMAND...: milliseconds until the pane shows TEXT.
first_screen() {
    local s=$1 text=$2; shift 2
    local start end
    start=$(now_ms)
    tmux new-session -d -s "$s" -x 100 -y 30 "$*"
    until tmux capture-pane -p -t "$s" | grep -qF -- "$text"; do :; done
    end=$(now_ms)
    echo $((end - start))
}

best_of() { # best of 5 runs
    local best=999999 t i
    for i in 1 2 3 4 5; do
        t=$("$@")
        [ "$t" -lt "$best" ] && best=$t
        tmux kill-session -t "$2" 2>/dev/null || true
        tmux kill-session -t "$1" 2>/dev/null || true
    done
    echo "$best"
}

ref_ms=$(best_of first_screen "$session-ref" "22-READY" "sh -c 'echo 22-READY; sleep 5'")
rux_ms=$(best_of first_screen "$session" "F4 Change file code" "env RUX_DRIVE_T=$work/drive $rux /D T T")
echo "start to first complete screen: RUX ${rux_ms} ms, reference program ${ref_ms} ms, RUX less reference $((rux_ms - ref_ms)) ms (target under 50 ms)"

tmux new-session -d -s "$session" -x 100 -y 30 "env RUX_DRIVE_T=$work/drive $rux /D T T"
sleep 2
pid=$(pgrep -n -f "$rux /D T T")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 10
t1=$(ticks)
tmux send-keys -t "$session" M-x
cpu=$(awk -v d=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / (10 * hz) }')
echo "idle CPU over 10 s with two windows open: ${cpu}% of one core (target under 1%)"
