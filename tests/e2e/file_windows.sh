#!/usr/bin/env bash
# Browsing a real directory tree as a user would: the tree and the list, tagging with Space,
# Gray +, Gray -, BackSpace and a double click, a third window with F2, and the current file
# viewed as text (Ctrl+F3) and as hex (Shift+F3).
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d/DOS/UTIL" "$d/SYSTEM.OLD"
head -c 100 /dev/zero > "$d/a.txt"
head -c 200 /dev/zero > "$d/b.txt"
printf 'first line\r\nsecond line\r\n' > "$d/c.doc"
printf 'x' > "$d/DOS/inside.txt"

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "325 bytes in 3 files"
wait_for "SYSTEM.OLD"

# Down in the tree to DOS: the list follows the tree.
keys Down
wait_for "T:\\DOS\\*.*"
wait_for "1 bytes in 1 files"
keys Up
wait_for "325 bytes in 3 files"

keys Tab
keys Space
wait_for "100 bytes in 1 tagged files"
keys KP+
wait_for "Tag per wildcard"
keys Enter
wait_for "325 bytes in 3 tagged files"
keys KP-
wait_for "0 bytes in 0 tagged files"
keys BSpace
wait_for "325 bytes in 3 tagged files"
keys BSpace
wait_for "0 bytes in 0 tagged files"

# A double click on the line of b.txt (the list's second line in the front window) tags it.
row=$(screen | grep -n ' b  *\.txt  *200' | tail -1 | cut -d: -f1)
[ -n "$row" ] || fail "no line for b.txt"
keys -l "$(printf '\033[<0;35;%dM\033[<0;35;%dm\033[<0;35;%dM\033[<0;35;%dm' "$row" "$row" "$row" "$row")"
wait_for "200 bytes in 1 tagged files"

# The highlight is on b.txt now: view it as text, then as hex.
keys C-F3
wait_for "T:\\b.txt"
keys M-F3
keys Down
keys C-F3
wait_for "first line"
keys M-F3
wait_gone "first line"
keys S-F3
wait_for "0000: 66 69 72 73 74 20 6C 69 6E 65 0D 0A 73 65 63 6F"
keys M-F3

# F2: the drive list (C: for the host root, then T:), Enter opens a third window on T:.
keys F2
wait_for "Select Drive"
wait_for "T:"
keys Down Enter
wait_gone "Select Drive"
for i in $(seq 1 100); do
    [ "$(screen | grep -c 'T:\\\*\.\*')" -ge 3 ] && break
    sleep 0.05
done
[ "$(screen | grep -c 'T:\\\*\.\*')" -ge 3 ] || fail "no third file window"

keys M-x
wait_for "RUX-EXIT=0"
echo "file windows: ok"
