#!/bin/sh
# Times the batch recoding of a 256 MiB Russian text against iconv and the minimal
# read-translate-write loop. Usage: bench/run_batch_bench.sh BUILD_DIR [WORK_DIR]
# The build directory holds rux, its data files and the bench programs.
set -eu

build=$(cd "${1:?usage: run_batch_bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-bench}
size=${RUX_BENCH_BYTES:-268435456}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
rm -f out-*.txt inplace.txt RUX*.TMP ruxtmp*.txt

# The files are on drive B:, which is also the current drive, so plain names work.
export RUX_DRIVE_B="$work"
export TMP=B:

[ -f cp1251.txt ] && [ "$(stat -c %s cp1251.txt)" = "$size" ] ||
    "$build/bench/rux_make_russian_text" "$build/TABLES.RUX" "$size" cp1251.txt
[ -f koi8r.txt ] && [ koi8r.txt -nt cp1251.txt ] ||
    iconv -f CP1251 -t KOI8-R cp1251.txt >koi8r.txt

high=$(head -c 4194304 cp1251.txt | LC_ALL=C tr -d '\000-\177' | wc -c)
echo "text: $size bytes, $((high * 100 / 4194304))% above 127"

# Seconds of the best of three runs of a command that writes the file $2. Every run starts
# with the input in the page cache, no output file and nothing left to write back, so that
# one run's writeback does not slow the next.
best() {
    best_time=""
    for _ in 1 2 3; do
        rm -f "$2"
        [ -n "${BENCH_PREPARE:-}" ] && eval "$BENCH_PREPARE"
        sync
        cat cp1251.txt koi8r.txt >/dev/null
        start=$(date +%s.%N)
        eval "$1" >/dev/null </dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

rux=$build/rux
one=$(best "'$rux' /T cp1251.txt out-one.txt 2 1" out-one.txt)
BENCH_PREPARE="cp cp1251.txt inplace.txt && cat inplace.txt >/dev/null"
inplace=$(best "'$rux' /T inplace.txt inplace.txt 2 1" ruxtmp.txt)
BENCH_PREPARE=""
two=$(best "'$rux' /T koi8r.txt out-two.txt 3 2" out-two.txt)
conv=$(best "iconv -f CP1251 -t CP866 cp1251.txt >out-iconv.txt" out-iconv.txt)
floor=$(best "'$build/bench/rux_minimal_recode_loop' '$build/TABLES.RUX' 1 cp1251.txt out-floor.txt" \
    out-floor.txt)

cmp -s out-one.txt out-iconv.txt && echo "rux and iconv agree" || echo "rux and iconv DIFFER"
cmp -s out-one.txt inplace.txt && echo "in place agrees" || echo "in place DIFFERS"
cmp -s out-two.txt cp1251.txt && echo "two-pass gives the text back" || echo "two-pass DIFFERS"

ratio() { echo "scale=2; $1 / $2" | bc -l; }
printf '%-28s %8.3f s\n' "rux one pass (1251 -> 866)" "$one" "rux in place" "$inplace" \
    "rux two-pass (KOI8-R -> 1251)" "$two" "iconv CP1251 -> CP866" "$conv" \
    "minimal loop" "$floor"
echo "iconv / one pass:     $(ratio "$conv" "$one")  (target >= 4)"
echo "one pass / minimal:   $(ratio "$one" "$floor")  (target <= 1.2)"
echo "in place / one pass:  $(ratio "$inplace" "$one")  (target <= 2)"
echo "two-pass / one pass:  $(ratio "$two" "$one")  (target <= 2)"
