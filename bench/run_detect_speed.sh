#!/bin/sh
# Times the code detection and the repair search on a 256 MiB text against uchardet on the
# same file (when it is installed). Detection reads the first 64 KiB of a file; uchardet
# reads it all. Usage: bench/run_detect_speed.sh BUILD_DIR [WORK_DIR]
set -eu

build=$(cd "${1:?usage: run_detect_speed.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-bench}
size=${RUX_BENCH_BYTES:-268435456}
mkdir -p "$work"
cd "$work"

[ -f cp1251.txt ] && [ "$(stat -c %s cp1251.txt)" = "$size" ] ||
    "$build/bench/rux_make_russian_text" "$size" cp1251.txt
[ -f utf8.txt ] && [ utf8.txt -nt cp1251.txt ] ||
    iconv -f CP1251 -t UTF-8 cp1251.txt | head -c "$size" >utf8.txt

# Seconds of the best of three runs, the file in the page cache.
best() {
    best_time=""
    for _ in 1 2 3; do
        cat "$2" >/dev/null
        start=$(date +%s.%N)
        eval "$1" >/dev/null </dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

driver=$build/bench/rux_detect_bench
echo "| file | bytes | RUX detection (process; one detection in it) | RUX repair search | uchardet | uchardet / RUX detection |"
echo "|---|---|---|---|---|---|"
for f in cp1251.txt utf8.txt; do
    found=$("$driver" file "$f" | cut -d' ' -f1)
    detect=$(best "'$driver' file '$f'" "$f")
    inside=$("$driver" file "$f" 100 | cut -d" " -f3)
    repair=$(best "'$driver' repair '$f'" "$f")
    if command -v uchardet >/dev/null 2>&1; then
        peer=$(best "uchardet '$f'" "$f")
        ratio=$(echo "scale=0; $peer / $detect" | bc -l)
        peer_found=$(uchardet "$f")
    else
        peer="-"
        ratio="-"
        peer_found="not installed"
    fi
    echo "| $f ($found; uchardet: $peer_found) | $(stat -c %s "$f") | $detect s; $inside s | $repair s | $peer s | $ratio |"
done
