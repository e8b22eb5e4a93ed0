#!/usr/bin/env bash
# F4 recodes a letter, Alt+BackSpace gives it its old content back byte for byte, and the
# recoding history shows the recoding as undone. A copy of the program of its own keeps its
# undo store beside it, as a portable copy does.
RUX_BUILT=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/bin" "$WORK/drive"
ln "$RUX_BUILT" "$WORK/bin/rux" 2>/dev/null || cp "$RUX_BUILT" "$WORK/bin/rux"
for f in CODES.RUX TABLES.RUX UNICODE.RUX; do cp "$(dirname "$RUX_BUILT")/$f" "$WORK/bin/"; done
RUX=$WORK/bin/rux
# "Привет" and CR LF in Windows-1251.
printf '\xcf\xf0\xe8\xe2\xe5\xf2\r\n' > "$WORK/drive/LETTER.TXT"
cp "$WORK/drive/LETTER.TXT" "$WORK/original"

start_rux "RUX_DRIVE_T=$WORK/drive" -- /D T T
wait_for "F4 Change file code"
keys Tab
wait_for "LETTER "
keys F4
wait_for "Choose target code"
# Windows-1251 and UTF-8 by their hot keys.
keys w Tab 8 Enter
for i in $(seq 1 40); do cmp -s "$WORK/drive/LETTER.TXT" "$WORK/original" || break; sleep 0.05; done
cmp -s "$WORK/drive/LETTER.TXT" "$WORK/original" && fail "F4 did not recode"
[ -d "$WORK/bin/rux.undo" ] || fail "no undo store beside the program"

keys M-BSpace
wait_for "1 of 1 file(s) restored."
keys Enter
wait_gone "file(s) restored"
cmp -s "$WORK/drive/LETTER.TXT" "$WORK/original" ||
    fail "undo did not give the old content back: $(od -An -tx1 "$WORK/drive/LETTER.TXT")"

keys M-r
wait_for "Recoding history"
keys h
wait_for "File or directory"
wait_for "Windows-1251>UTF-8 undone"
keys Escape
wait_gone "File or directory"

keys M-x
wait_for "RUX-EXIT=0"
log=$(tr -d '\r' < "$WORK/bin/rux.log")
grep -q '^back from (UTF-8) to (Windows-1251)$' <<< "$log" || fail "the log lacks the undo: $log"
echo "undo recoding: ok"
