#!/usr/bin/env bash
# F4 on a Windows-1251 letter with Ukrainian letters, recoded to KOI8-R, which lacks three of
# them: RUX asks first. No leaves the file byte for byte; Yes recodes it with look-alikes; the
# log records the count both times.
RUX=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/drive"
# "Їжак іґанок" and CR LF in Windows-1251; Ї, і and ґ have no counterpart in KOI8-R.
printf '\xaf\xe6\xe0\xea \xb3\xb4\xe0\xed\xee\xea\r\n' > "$WORK/drive/LETTER.TXT"
cp "$WORK/drive/LETTER.TXT" "$WORK/original"
printf 'I\xd6\xc1\xcb i\xc7\xc1\xce\xcf\xcb\r\n' > "$WORK/expected"
log="$(dirname "$RUX")/rux.log"

start_rux "RUX_DRIVE_T=$WORK/drive" -- /D T T
wait_for "F4 Change file code"
keys Tab
wait_for "LETTER "
keys F4
wait_for "Choose target code"
wait_for "UTF-8"
wait_for "As they are"
# Windows-1251 and KOI8-R by their hot keys.
keys w Tab k Enter
wait_for "3 characters of T:\\LETTER.TXT have no counterpart in"
wait_for "KOI8-R. Recode anyway?"
keys n
wait_gone "Recode anyway?"
cmp -s "$WORK/drive/LETTER.TXT" "$WORK/original" || fail "No changed the file"
[ "$(ls -A "$WORK/drive")" = "LETTER.TXT" ] || fail "No left a file behind: $(ls -A "$WORK/drive")"

# The dialog proposes the codes just chosen.
keys F4
wait_for "Choose target code"
keys Enter
wait_for "Recode anyway?"
keys y
wait_gone "Recode anyway?"
for i in $(seq 1 40); do cmp -s "$WORK/drive/LETTER.TXT" "$WORK/expected" && break; sleep 0.05; done
cmp -s "$WORK/drive/LETTER.TXT" "$WORK/expected" || fail "Yes did not recode: $(od -An -tx1 "$WORK/drive/LETTER.TXT")"

keys M-x
wait_for "RUX-EXIT=0"
entries=$(tr -d '\r' < "$log")
[ "$(grep -c '^3 characters have no counterpart in KOI8-R$' <<< "$entries")" = 2 ] ||
    fail "the log lacks the counts: $entries"
grep -q '^Cancelled$' <<< "$entries" || fail "the log lacks the declined recoding: $entries"
grep -q '^Complete$' <<< "$entries" || fail "the log lacks the recoding: $entries"
echo "loss question: ok"
