#!/usr/bin/env bash
# Which code is a file in, in a real terminal: the preview of a KOI8-R letter opened from F4's
# dialog by its key, a row chosen there (the letter is then recoded from that code), the
# preview by its button, and Auto in Alt+F4 on a directory of files in mixed codes, each
# recoded from its own code, the unclear one left alone, and the log naming every code found.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d/MIX"
# "Привет, мир! Это письмо." with CR LF, in several codes.
koi8='\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2! \xfc\xd4\xcf \xd0\xc9\xd3\xd8\xcd\xcf.\r\n'
win='\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0! \xdd\xf2\xee \xef\xe8\xf1\xfc\xec\xee.\r\n'
dos='\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0! \x9d\xe2\xae \xaf\xa8\xe1\xec\xac\xae.\r\n'
utf8='\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80! \xd0\xad\xd1\x82\xd0\xbe \xd0\xbf\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xbe.\r\n'
printf "$koi8" > "$d/letter.txt"
printf "$win" > "$WORK/expected"
printf "$koi8" > "$d/MIX/koi8.txt"
printf "$dos" > "$d/MIX/dos.txt"
printf "$utf8" > "$d/MIX/utf8.txt"
printf '\xc1\xc2' > "$d/MIX/short.txt"
log="$(dirname "$RUX")/rux.log"

# press_until KEY TEXT: a file command is enabled only once the idle pass has seen the file list
# focused, so the key is sent again until its dialog shows.
press_until() {
    local i j
    for ((i = 0; i < 10; i++)); do
        keys "$1"
        for ((j = 0; j < 20; j++)); do
            screen | grep -qF -- "$2" && return 0
            sleep 0.05
        done
    done
    fail "$1 never showed: $2"
}

start_rux "RUX_DRIVE_T=$d" -- /D T T
wait_for "F4 Change file code"
keys Tab
wait_for "letter"

# F4, then the preview by its key: one row per code, the best first, with the letter in it.
press_until F4 "Choose target code"
keys S-F4
wait_for "Codes, best first"
wait_for "T:\\LETTER.TXT: KOI8-R = Ukrainian KOI8-U"
row_of() { screen | grep -nE "║  $1 +-[0-9]+\.[0-9]  " | head -1 | cut -d: -f1; }
first=$(row_of 'KOI8-R')
second=$(row_of 'Ukrainian KOI8-U')
worse=$(row_of 'Windows-1251')
[ -n "$first" ] && [ -n "$second" ] && [ -n "$worse" ] || fail "rows missing"
[ "$first" -lt "$second" ] && [ "$second" -lt "$worse" ] || fail "rows not best first"
screen | sed -n "${first}p" | grep -q 'Привет, мир! Это письмо.' || fail "the best row does not read the letter"
# Choosing the best row marks KOI8-R as the source in the dialog.
keys Enter
wait_gone "Codes, best first"
screen | grep -q '(•) KOI8-R' || fail "the row chosen is not the source code"
# Target Windows-1251 by its hot key, and OK.
keys Tab w Enter
wait_gone "Choose target code"
for i in $(seq 1 40); do cmp -s "$d/letter.txt" "$WORK/expected" && break; sleep 0.05; done
cmp -s "$d/letter.txt" "$WORK/expected" || fail "not recoded from KOI8-R: $(od -An -tx1 "$d/letter.txt")"

# The preview by the dialog's button, then Cancel in both.
press_until F4 "Choose target code"
keys p
wait_for "Codes, best first"
wait_for "T:\\LETTER.TXT: Windows-1251"
keys Escape
wait_gone "Codes, best first"
keys Escape
wait_gone "Choose target code"

# Auto in Alt+F4 on the directory MIX, every file tagged.
keys Tab Down
wait_for "T:\\MIX\\*.*"
wait_for "98 bytes in 4 files"
keys Tab
press_until KP+ "Tag per wildcard"
keys Enter
wait_for "in 4 tagged files"
press_until M-F4 "Copy file(s) with decoding"
keys t Tab w Enter
wait_gone "Copy file(s) with decoding"
for f in koi8 dos utf8; do
    for i in $(seq 1 40); do cmp -s "$d/MIX/$f.txt" "$WORK/expected" && break; sleep 0.05; done
    cmp -s "$d/MIX/$f.txt" "$WORK/expected" || fail "$f.txt not recoded: $(od -An -tx1 "$d/MIX/$f.txt")"
done
[ "$(od -An -tx1 "$d/MIX/short.txt" | tr -d ' ')" = "c1c2" ] || fail "the unclear file was changed"
[ -e "$d/MIX/RUXTMP.302" ] && fail "the work directory stayed"

keys M-x
wait_for "RUX-EXIT=0"
entries=$(tr -d '\r' < "$log")
# The log names the host files, shortened to their last characters.
for line in 'MIX/koi8.txt (KOI8-R)' 'MIX/dos.txt (Alternative)' 'MIX/utf8.txt (UTF-8)' \
    'MIX/short.txt (Auto)'; do
    grep -q "^from .*$line\$" <<< "$entries" || fail "the log lacks '$line': $entries"
done
grep -q '^Not recoded: the best two codes' <<< "$entries" || fail "the log does not say why: $entries"
echo "code preview: ok"
