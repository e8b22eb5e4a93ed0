#!/usr/bin/env bash
# The manual (F1), the About box (Alt+Space), the operation log (Recode menu, and Shift+F3 while
# no file is highlighted), and the clock on the menu line ticking every second.
RUX=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/drive"
start_rux "RUX_DRIVE_T=$WORK/drive" -- /D T T
wait_for "F4 Change file code"

keys F1
wait_for "User's manual"
keys M-F3
wait_gone "User's manual"

keys M-Space
wait_for "RUX version 3.02"
keys Enter
wait_gone "RUX version 3.02"

keys M-r
wait_for "View log file"
keys l
wait_for "rux.log, "
keys M-F3
wait_gone "rux.log, "

keys S-F3
wait_for "rux.log, "
keys M-F3
wait_gone "rux.log, "

clock() { screen | head -1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}'; }
first=$(clock)
[ -n "$first" ] || fail "no clock on the menu line"
for i in $(seq 1 40); do
    sleep 0.05
    [ "$(clock)" != "$first" ] && break
done
[ "$(clock)" != "$first" ] || fail "the clock did not change within two seconds"

keys M-x
wait_for "RUX-EXIT=0"
echo "viewers and clock: ok"
