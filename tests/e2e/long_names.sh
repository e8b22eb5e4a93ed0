#!/usr/bin/env bash
# Linux files as a user has them: "a rather long file name.txt" shows by that name with Long
# names on and by its alias with it off; rename and F7 keep long names; a text with LF line
# ends shows line by line.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d/out"
printf 'hello\r\n' > "$d/a rather long file name.txt"
printf 'one\ntwo\nthree\n' > "$d/three.txt"

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "a rather long file name"
screen | grep -q "arathe~1" && fail "the alias shows while long names are on"

# A Linux text of three lines: three lines in the viewer.
keys Tab Down C-F3
wait_for "T:\\three.txt"
for line in one two three; do
    # The frame may reach the terminal an update before the text does.
    for i in $(seq 1 100); do screen | grep -qE "║$line +[▲▓▼]" && break; sleep 0.05; done
    screen | grep -qE "║$line +[▲▓▼]" || fail "the viewer does not show the line $line on its own"
done
keys M-F3
wait_gone "T:\\three.txt"

# Rename takes a long name as typed.
keys Up M-f
wait_for "Rename..."
keys r
wait_for "Rename File"
wait_for "a rather lo~ to"
keys -l "Another Long name.txt"
keys Enter
wait_for "Another Long name"
[ -f "$d/Another Long name.txt" ] || fail "rename did not create the long name as typed"
[ -e "$d/a rather long file name.txt" ] && fail "the old name is still there"

# F7 copies it under its long name.
keys F7
wait_for "Destination"
keys -l 'T:\OUT'
keys Enter
wait_for "Choose source code"
keys Enter
wait_gone "Choose source code"
for i in $(seq 1 100); do [ -f "$d/out/Another Long name.txt" ] && break; sleep 0.05; done
[ -f "$d/out/Another Long name.txt" ] || fail "F7 lost the long name: $(ls "$d/out")"

# Long names off: the aliases.
keys M-o
wait_for "Display preferences"
keys d
wait_for "Long names"
keys M-t M-t Down Space Enter
wait_for "anothe~1.txt"
screen | grep -q "Another Long name" && fail "the long name shows with long names off"

keys M-x
wait_for "RUX-EXIT=0"
echo "long names: ok"
