#!/bin/sh
# Times the batch recoding of a 256 MiB Russian text beside iconv and the minimal
# read-translate-write loop, UTF-8 both ways included. The machine is shared and noisy, so the
# commands run in rounds, one of each per round in an order that turns every round, and each
# figure is the median over the rounds of the ratio measured within one round.
# Usage: bench/run_batch_bench.sh BUILD_DIR [WORK_DIR]   (RUX_BENCH_ROUNDS, default 5)
# The build directory holds rux, its data files and the bench programs.
set -eu
. "$(dirname "$0")/rounds.sh"
ratio_digits=2

build=$(cd "${1:?usage: run_batch_bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-bench}
size=${RUX_BENCH_BYTES:-268435456}
rounds=${RUX_BENCH_ROUNDS:-5}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
rm -f out-*.txt drop.txt inplace.txt inplacekept.txt replace.txt* RUX*.TMP ruxtmp*.txt times.txt

# The files are on drive B:, which is also the current drive, so plain names work.
export RUX_DRIVE_B="$work"
export TMP=B:

[ -f cp1251.txt ] && [ "$(stat -c %s cp1251.txt)" = "$size" ] ||
    "$build/bench/rux_make_russian_text" "$build/TABLES.RUX" "$size" cp1251.txt
[ -f koi8r.txt ] && [ koi8r.txt -nt cp1251.txt ] ||
    iconv -f CP1251 -t KOI8-R cp1251.txt >koi8r.txt
[ -f utf8.txt ] && [ utf8.txt -nt cp1251.txt ] ||
    iconv -f CP1251 -t UTF-8 cp1251.txt >utf8.txt
# The code tables without their Unicode maps, for the two passes through the pivot code.
mkdir -p tables-only
cp "$build/CODES.RUX" "$build/TABLES.RUX" tables-only/

high=$(head -c 4194304 cp1251.txt | LC_ALL=C tr -d '\000-\177' | wc -c)
echo "text: $size bytes, $((high * 100 / 4194304))% above 127; UTF-8 form $(stat -c %s utf8.txt) bytes"

rux=$build/rux
loop=$build/bench/rux_minimal_recode_loop
# The same program with an undo store that drops nothing during the bench: in place then frees
# no old content at all (the default store, full after four runs, drops an older 256 MiB copy
# on every run, which this file system frees slowly when it discards freed blocks).
roomy=$work/roomy
mkdir -p "$roomy"
rm -rf "$roomy/rux.undo"
cp "$rux" "$build/CODES.RUX" "$build/TABLES.RUX" "$build/UNICODE.RUX" "$roomy/"
"$build/bench/rux_make_undo_config" "$roomy/rux.cfg" $((size / 1048576 * (rounds + 2))) 200
# name|command|output|preparation
cases="one|'$rux' /T cp1251.txt out-one.txt 2 1|out-one.txt|
inplace|'$rux' /T inplace.txt inplace.txt 2 1|ruxtmp.txt|cp cp1251.txt inplace.txt && cat inplace.txt >/dev/null
inplacekept|'$roomy/rux' /T inplacekept.txt inplacekept.txt 2 1|ruxtmp.txt|cp cp1251.txt inplacekept.txt && cat inplacekept.txt >/dev/null
copyflush|dd if=cp1251.txt of=out-copyflush.txt bs=1M conv=fdatasync 2>/dev/null|out-copyflush.txt|
copydrop|rm drop.txt & dd if=cp1251.txt of=out-copydrop.txt bs=1M conv=fdatasync 2>/dev/null; wait|out-copydrop.txt|cp cp1251.txt drop.txt
two|'$rux' /T koi8r.txt out-two.txt 3 2 //tables-only|out-two.txt|
unicode|'$rux' /T koi8r.txt out-unicode.txt 3 2|out-unicode.txt|
iconv|iconv -f CP1251 -t CP866 cp1251.txt >out-iconv.txt|out-iconv.txt|
loop|'$loop' '$build/TABLES.RUX' 1 cp1251.txt out-loop.txt 65536|out-loop.txt|
loop5120|'$loop' '$build/TABLES.RUX' 1 cp1251.txt out-loop5120.txt|out-loop5120.txt|
loopreplace|'$loop' '$build/TABLES.RUX' 1 replace.txt replace.txt 65536 replace|replace.txt.new|cp cp1251.txt replace.txt && cat replace.txt >/dev/null
to8|'$rux' /T cp1251.txt out-to8.txt 2 UTF-8|out-to8.txt|
iconvto8|iconv -f CP1251 -t UTF-8 cp1251.txt >out-iconvto8.txt|out-iconvto8.txt|
from8|'$rux' /T utf8.txt out-from8.txt UTF-8 2|out-from8.txt|
iconvfrom8|iconv -f UTF-8 -t CP1251 utf8.txt >out-iconvfrom8.txt|out-iconvfrom8.txt|"
count=$(echo "$cases" | wc -l)

# Seconds of one run. Every run starts with the inputs in the page cache, no output file and
# nothing left to write back, so that one run's writeback does not slow the next.
run() {
    rm -f "$3"
    [ -n "$4" ] && eval "$4"
    sync
    cat cp1251.txt koi8r.txt utf8.txt >/dev/null
    start=$(date +%s.%N)
    eval "$2" >/dev/null </dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

r=0
while [ "$r" -lt "$rounds" ]; do
    k=0
    while [ "$k" -lt "$count" ]; do
        line=$(echo "$cases" | sed -n "$(((k + r) % count + 1))p")
        name=${line%%|*}
        rest=${line#*|}
        command=${rest%%|*}
        rest=${rest#*|}
        output=${rest%%|*}
        prepare=${rest#*|}
        echo "$r $name $(run "$name" "$command" "$output" "$prepare")" >>times.txt
        k=$((k + 1))
    done
    r=$((r + 1))
done

check() { cmp -s "$1" "$2" && echo "$3 agree" || echo "$3 DIFFER"; }
check out-one.txt out-iconv.txt "rux and iconv"
check out-one.txt out-loop.txt "rux and the loop"
check out-one.txt inplace.txt "in place and one pass"
check out-one.txt inplacekept.txt "in place, nothing dropped, and one pass"
check out-one.txt replace.txt "the replacing loop and one pass"
check out-two.txt cp1251.txt "two-pass and the text"
check out-unicode.txt cp1251.txt "KOI8-R through Unicode and the text"
check out-to8.txt out-iconvto8.txt "rux and iconv to UTF-8"
check out-from8.txt cp1251.txt "rux from UTF-8 and the text"

echo "median seconds of $rounds rounds:"
for name in one inplace inplacekept copyflush copydrop two unicode iconv loop loop5120 loopreplace to8 iconvto8 from8 iconvfrom8; do
    printf '  %-12s %8s s\n' "$name" "$(median "$name")"
done
echo "medians of per-round ratios:"
echo "  one pass / iconv:            $(ratio one iconv)  (target <= 0.15)"
echo "  one pass / 64 KiB loop:      $(ratio one loop)  (target <= 1.0)"
echo "  one pass / 5120-byte loop:   $(ratio one loop5120)  (target <= 1.2)"
echo "  in place / one pass:         $(ratio inplace one)  (target <= 1.5)"
# The same safe replace by the simplest means: what the disk and the file system ask for
# flushing the new content and freeing the old.
echo "  in place / replacing loop:   $(ratio inplace loopreplace)"
# What no safe replace can go below: the same bytes copied and flushed, with a file as large
# removed beside (what the full default store drops on every run here), and in place when the
# undo store frees nothing.
echo "  copy and flush / one pass:   $(ratio copyflush one)"
echo "  copy, flush, drop / one pass: $(ratio copydrop one)"
echo "  in place / copy, flush, drop: $(ratio inplace copydrop)"
echo "  in place, nothing dropped / one pass: $(ratio inplacekept one)"
echo "  in place, nothing dropped / copy and flush: $(ratio inplacekept copyflush)"
echo "  replacing loop / 64 KiB loop: $(ratio loopreplace loop)"
echo "  two-pass / one pass:         $(ratio two one)  (target <= 2)"
echo "  1251 -> UTF-8 / iconv:       $(ratio to8 iconvto8)  (target <= 0.25)"
echo "  1251 -> UTF-8 / one pass:    $(ratio to8 one)  (target <= 1.5)"
echo "  UTF-8 -> 1251 / iconv:       $(ratio from8 iconvfrom8)  (target <= 0.25)"
echo "  UTF-8 -> 1251 / one pass:    $(ratio from8 one)  (target <= 1.5)"

# Memory of each batch conversion (maximum resident set), one more run each.
if [ -x /usr/bin/time ]; then
    for c in "2 1 cp1251.txt" "2 UTF-8 cp1251.txt" "UTF-8 2 utf8.txt"; do
        set -- $c
        kb=$(/usr/bin/time -f %M "$rux" /T "$3" out-memory.txt "$1" "$2" 2>&1 >/dev/null </dev/null | tail -1)
        echo "  memory $1 -> $2: $kb KB"
    done
    rm -f out-memory.txt
fi
# The roomy store holds a copy of the text for every run.
rm -rf "$roomy/rux.undo"
