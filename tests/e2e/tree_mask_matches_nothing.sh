#!/usr/bin/env bash
# A file mask that matches nothing in the directories the tree moves over: each list is read
# to its end at once, and the program goes on.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d/A" "$d/B"
printf 'x' > "$d/B/x.txt"

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "T:\\*.*"

# Options, Display preferences: the mask *.NON.
keys M-o
wait_for "Display preferences"
keys d
wait_for "Display Preferences"
keys BSpace BSpace BSpace
keys -l '*.non'
keys Enter
wait_gone "Display Preferences"
wait_for "T:\\*.NON"

keys Down
wait_for "T:\\A\\*.NON"
keys Down
wait_for "T:\\B\\*.NON"
wait_for "0 bytes in 0 files"
keys Up
wait_for "T:\\A\\*.NON"
screen | grep -q "RUX-EXIT" && fail "the program ended"

keys M-x
wait_for "RUX-EXIT=0"
