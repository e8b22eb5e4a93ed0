#!/usr/bin/env bash
# A terminal that goes away: RUX started in a session of its own (setsid), so that no hangup
# signal reaches it when its terminal closes, ends all the same instead of spinning on a
# terminal that answers every poll at once.
RUX=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/drive"
tm new-session -d -s "$SESSION" -x 100 -y 30 \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T='$WORK/drive' setsid -w $RUX /D T T"
wait_for "F4 Change file code"
pid=$(pgrep -n -f "^$RUX /D T T") || fail "RUX is not running"

tm kill-server
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill -9 "$pid"
    fail "RUX still runs 5 s after its terminal went away ($ticks ticks of CPU)"
fi
echo "terminal gone: ok"
