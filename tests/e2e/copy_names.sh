#!/usr/bin/env bash
# F7 as a user does it onto a directory that holds files of the same long names: the copy of
# "long name other.text" (LONGNA~1.TEX, as "long name zzz unrelated.text" is in the
# destination) goes to its own name, asks before it replaces the old copy there, and never
# touches the unrelated file.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d/DST" "$d/SRC"
printf 'new text\r\n' >"$d/SRC/long name other.text"
printf 'unrelated\r\n' >"$d/DST/long name zzz unrelated.text"
printf 'old copy\r\n' >"$d/DST/long name other.text"

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "SRC"
# The tree: T:, DST, SRC. In SRC's list the one file is highlighted.
keys Down Down
wait_for "T:\\SRC\\*.*"
keys Tab
wait_for "long name other"

copy() { # copy ANSWER: F7 into T:\DST, as is, answering the replace question
    keys F7
    wait_for "Copy File(s) with decoding"
    keys -l 'T:\DST'
    keys Enter
    wait_for "Choose source code"
    keys Enter
    wait_for "exists already. Replace it?"
    screen | grep -qF 'T:\DST\long name other.text' || fail "the question names another file"
    keys "$1"
    wait_gone "exists already"
}

copy n
cmp -s "$d/DST/long name other.text" <(printf 'old copy\r\n') || fail "No replaced the old copy"
copy y
for i in $(seq 1 100); do
    cmp -s "$d/DST/long name other.text" "$d/SRC/long name other.text" && break
    sleep 0.05
done
cmp -s "$d/DST/long name other.text" "$d/SRC/long name other.text" || fail "Yes did not copy"
cmp -s "$d/DST/long name zzz unrelated.text" <(printf 'unrelated\r\n') ||
    fail "the unrelated file of the same alias changed"
[ "$(ls -A "$d/DST" | wc -l)" = 2 ] || fail "more than the two files in DST: $(ls -A "$d/DST")"

keys M-x
wait_for "RUX-EXIT=0"
echo "copy names: ok"
