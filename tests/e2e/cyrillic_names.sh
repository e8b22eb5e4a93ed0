#!/usr/bin/env bash
# Names are code page 866 inside the program: F8 on сон.txt deletes сон.txt, never _.txt
# (сон is E1 AE AD in code page 866, bytes that also read as UTF-8). A path typed on the
# command line in UTF-8 reaches its Cyrillic file.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d"
printf 'son' >"$d/сон.txt"
printf 'underscore' >"$d/_.txt"

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "13 bytes in 2 files"
keys Tab
sleep 0.3
# _.txt sorts first; сон.txt is the second line.
keys Down
keys F8
wait_for "Please confirm deletion of"
wait_for "T:\\сон.txt"
keys Enter
wait_for "10 bytes in 1 files"
[ -e "$d/_.txt" ] || fail "_.txt was deleted"
[ ! -e "$d/сон.txt" ] || fail "сон.txt is still there"
keys M-x
wait_for "RUX-EXIT=0"

# The batch mode with a UTF-8 path: one pass from Windows-1251 to Alternative.
printf '\xf1\xee\xed' >"$d/сон.txt"
(cd "$d" && env RUX_DRIVE_T="$d" "$RUX" /T "сон.txt" "out.txt" 2 1 >/dev/null </dev/null)
[ "$(od -An -tx1 "$d/out.txt" | tr -d ' ')" = "e1aead" ] || fail "the batch mode missed сон.txt"
echo "cyrillic names: ok"
