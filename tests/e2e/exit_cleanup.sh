#!/usr/bin/env bash
# The exit clean-up in a real terminal: a decoded copy made in a TEMP that is a host path with a
# blank in it, COMSPEC naming a shell, and files of the user's there that match RUX*.TMP by name
# (RUXDATA.TMP) or by alias ("Rux Report Final.tmp"). Yes to the question deletes the copy and
# nothing else.
RUX=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/drive" "$WORK/my temp"
printf '\300\301\302 letter\r\n' >"$WORK/drive/letter.txt"
echo "the user's data" >"$WORK/my temp/RUXDATA.TMP"
echo "the user's report" >"$WORK/my temp/Rux Report Final.tmp"

tm new-session -d -s "$SESSION" -x 100 -y 30 \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T='$WORK/drive' TEMP='$WORK/my temp' COMSPEC=/bin/sh $RUX /D T T; echo RUX-EXIT=\$?; sleep 30"

wait_for "F4 Change file code"
wait_for "letter "
keys Tab
keys F3
wait_for "Choose source code"
keys Down Enter
wait_for "Choose name for new file"
wait_for "RUX1.TMP"
keys Enter
wait_for "(Windows-1251)"
[ -f "$WORK/my temp/rux1.tmp" ] || fail "no decoded copy in TEMP"

keys M-x
wait_for "all RUX*.TMP files ?"
keys y
wait_for "RUX-EXIT=0"
[ -f "$WORK/my temp/rux1.tmp" ] && fail "the decoded copy was not deleted"
[ "$(cat "$WORK/my temp/RUXDATA.TMP")" = "the user's data" ] || fail "RUXDATA.TMP was touched"
[ "$(cat "$WORK/my temp/Rux Report Final.tmp")" = "the user's report" ] ||
    fail "Rux Report Final.tmp was touched"
echo "exit clean-up: ok"
