#!/usr/bin/env bash
# An executable without its resources, and one whose resources are damaged: a plain message
# and exit code 1, never a crash, and the terminal never taken.
RUX=$1
. "$(dirname "$0")/lib.sh"

dir=$(dirname "$RUX")
for f in CODES.RUX TABLES.RUX; do cp "$dir/$f" "$WORK/"; done

# The trailer is the last 12 bytes: "RUXRSRC1" and the 32-bit size of the resource file.
size=$(stat -c %s "$RUX")
res=$(tail -c 4 "$RUX" | od -An -tu4 | tr -d ' ')
[ "$(tail -c 12 "$RUX" | head -c 8)" = "RUXRSRC1" ] || fail "the built executable carries no resources"

head -c $((size - res - 12)) "$RUX" > "$WORK/rux"
chmod +x "$WORK/rux"
out=$("$WORK/rux" </dev/null 2>&1)
code=$?
[ "$code" = 1 ] || fail "without resources: exit code $code, expected 1"
[ "$out" = "Unable to open resource file." ] || fail "without resources: printed '$out'"

# Overwrite the objects after the header with 0xFF bytes: unreadable objects.
cp "$RUX" "$WORK/rux"
start=$((size - res - 12 + 12))
count=$((res - 12 - 64))
head -c "$count" /dev/zero | tr '\0' '\377' | dd of="$WORK/rux" bs=1 seek="$start" conv=notrunc status=none
out=$("$WORK/rux" </dev/null 2>&1)
code=$?
[ "$code" = 1 ] || fail "with damaged resources: exit code $code, expected 1 (printed '$out')"
case "$out" in
    "Error in stream: Code = "*" Info = "* | "Unable to read resources from resource file." | "Unable to open resource file.") ;;
    *) fail "with damaged resources: printed '$out'" ;;
esac
case "$out" in *$'\033'*) fail "control sequences in the report" ;; esac
echo "resource failures: ok"
