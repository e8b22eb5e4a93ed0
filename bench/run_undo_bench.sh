#!/bin/sh
# Two costs of the tree recoding and the undo store, each beside its anchor in the same run:
#  1. rux /G over 10,000 files of 4 KiB in 100 directories (AUTO to UTF-8, in place, every
#     file flushed and kept for undo) beside a shell loop that starts iconv once per file and
#     writes each result to a new file. Goal: /G at most 0.1 x the loop's time.
#  2. Recoding the 256 MiB text in place with the undo store beside the same recoding with the
#     store turned off (0 operations in the configuration), files and store on one file
#     system. Goal: within 1.1 x.
# The machine is shared and noisy: the commands run in rounds, in an order that turns every
# round, and each figure is the median over the rounds of the ratio within one round.
# Usage: bench/run_undo_bench.sh BUILD_DIR [WORK_DIR]   (RUX_BENCH_ROUNDS, default 5)
set -eu
. "$(dirname "$0")/rounds.sh"

build=$(cd "${1:?usage: run_undo_bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-undo-bench}
rounds=${RUX_BENCH_ROUNDS:-5}
files=${RUX_BENCH_FILES:-10000}
size=${RUX_BENCH_BYTES:-268435456}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
rm -rf tree out times.txt with without

# Two copies of the program beside the files (hard links: the program itself), each with its
# tables; "with" keeps an undo store beside it as a portable copy does, "without" has a
# configuration that turns the store off.
for d in with without; do
    mkdir "$d"
    ln "$build/rux" "$d/rux" 2>/dev/null || cp "$build/rux" "$d/rux"
    cp "$build/CODES.RUX" "$build/TABLES.RUX" "$build/UNICODE.RUX" "$d/"
done
"$build/bench/rux_make_undo_config" "$work/without/rux.cfg" 1024 0

# The tree: 100 directories of files cut from one Russian text in Windows-1251.
if [ ! -d pristine ] || [ "$(find pristine -type f | wc -l)" != "$files" ]; then
    rm -rf pristine && mkdir pristine
    "$build/bench/rux_make_russian_text" "$build/TABLES.RUX" $((files * 4096)) pristine/all
    (cd pristine && split -b 4096 -a 5 -d all f && rm all)
    i=0
    for f in pristine/f*; do
        d=pristine/d$((i % 100))
        [ -d "$d" ] || mkdir "$d"
        mv "$f" "$d/$(basename "$f").txt"
        i=$((i + 1))
    done
fi
[ -f cp1251.txt ] && [ "$(stat -c %s cp1251.txt)" = "$size" ] ||
    "$build/bench/rux_make_russian_text" "$build/TABLES.RUX" "$size" cp1251.txt
echo "tree: $files files of 4096 bytes in 100 directories; text: $size bytes"

# name|command|preparation
cases="tree|'$work/with/rux' /G tree '*.TXT' AUTO UTF-8 >tree.out|rm -rf tree with/rux.undo && cp -a pristine tree
iconv|for f in tree/d*/*.txt; do iconv -f CP1251 -t UTF-8 \"\$f\" >\"out/\$f\"; done|rm -rf tree out && cp -a pristine tree && mkdir out && (cd pristine && find . -type d -exec mkdir -p ../out/tree/{} \\;)
inplace|'$work/with/rux' /T inplace.txt inplace.txt 2 UTF-8 >/dev/null|rm -rf with/rux.undo && cp cp1251.txt inplace.txt
bare|'$work/without/rux' /T inplace.txt inplace.txt 2 UTF-8 >/dev/null|rm -rf without/rux.undo && cp cp1251.txt inplace.txt"
count=$(echo "$cases" | wc -l)

# Seconds of one run, with the inputs in the page cache and nothing left to write back.
run() {
    eval "$2"
    sync
    cat inplace.txt cp1251.txt >/dev/null 2>&1 || true
    start=$(date +%s.%N)
    eval "$1" </dev/null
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
        prepare=${rest#*|}
        echo "$r $name $(run "$command" "$prepare")" >>times.txt
        if [ "$name" = tree ] && [ "$r" = 0 ]; then
            tail -1 tree.out
            # The same bytes as iconv's, file for file.
            mkdir -p check && cp -a tree check/ && rm -rf tree && cp -a pristine tree
        fi
        k=$((k + 1))
    done
    r=$((r + 1))
done

rm -rf out && mkdir out && (cd pristine && find . -type d -exec mkdir -p ../out/tree/{} \;)
for f in pristine/d*/*.txt; do iconv -f CP1251 -t UTF-8 "$f" >"out/tree/${f#pristine/}"; done
diff -r -q check/tree out/tree >/dev/null && echo "/G and iconv agree on every file" ||
    echo "/G and iconv DIFFER"
rm -rf check

echo "median seconds of $rounds rounds:"
for name in tree iconv inplace bare; do
    printf '  %-8s %8s s\n' "$name" "$(median "$name")"
done
echo "medians of per-round ratios:"
echo "  /G / iconv loop:                 $(ratio tree iconv)  (goal <= 0.1)"
echo "  in place with undo / without:    $(ratio inplace bare)  (goal <= 1.1)"
