#!/usr/bin/env bash
# F7 (copy with decoding, the engine) of a 256 MiB Russian text from Windows-1251 to the pivot
# code, in the real program in a real terminal (tmux on a server of its own), beside a plain C
# loop that does the same with 61440-byte blocks. The two alternate, several rounds, each run
# with the input in the page cache and nothing left to write back; the figure is the median of
# the per-round throughput ratios (goal: RUX at least 0.85 x the loop's throughput).
# Usage: bench/run_copy_bench.sh BUILD_DIR [WORK_DIR]
# (RUX_BENCH_ROUNDS, default 5; RUX_BENCH_PROGRAM, default BUILD_DIR/rux)
set -eu
build=$(cd "${1:?usage: run_copy_bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-copy-bench}
rounds=${RUX_BENCH_ROUNDS:-5}
size=${RUX_BENCH_BYTES:-268435456}
# RUX_BENCH_PROGRAM runs another build of the program with this build's tools (before and after).
rux=${RUX_BENCH_PROGRAM:-$build/rux}
mkdir -p "$work/src" "$work/dst"
work=$(cd "$work" && pwd)
text=$work/src/cp1251.txt
[ -f "$text" ] && [ "$(stat -c %s "$text")" = "$size" ] ||
    "$build/bench/rux_make_russian_text" "$build/TABLES.RUX" "$size" "$text"

socket=rux-copy-bench-$$
session=bench
wait_seconds=20
. "$(dirname "$0")/lib.sh"
fresh() { # OUTPUT: gone, nothing left to write back, the input in the page cache
    rm -f "$1"
    sync
    cat "$text" >/dev/null
}

tm new-session -d -s "$session" -x 100 -y 30 \
    "cd '$work' && env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T='$work' '$rux' /D T T"
wait_for "F4 Change file code"
sleep 0.5
# The tree shows DST, then SRC: focus SRC and go to its list.
keys Down Down
wait_for "T:\\SRC\\*.*"
keys Tab
sleep 0.2

rux_us() {
    fresh "$work/dst/cp1251.txt"
    keys F7
    wait_for "Destination"
    keys -l 'T:\DST'
    keys Enter
    wait_for "Choose source code"
    # Source Windows-1251, target the pivot code; the dialog keeps the codes chosen last.
    screen | grep -qF "(•) Windows-1251         ( )" || keys Down
    wait_for "(•) Windows-1251         ( )"
    local start end
    start=$(now_us)
    keys Enter
    until [ "$(stat -c %s "$work/dst/cp1251.txt" 2>/dev/null || echo 0)" = "$size" ] &&
        ! screen | grep -qF "Status"; do :; done
    end=$(now_us)
    echo $((end - start))
}
loop_us() {
    fresh "$work/dst/loop.out"
    local start end
    start=$(now_us)
    "$build/bench/rux_block_recode_loop" "$build/TABLES.RUX" 1 61440 "$text" "$work/dst/loop.out"
    end=$(now_us)
    echo $((end - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios="" ruxs="" loops=""
for ((r = 1; r <= rounds; r++)); do
    if ((r % 2)); then a=$(rux_us); b=$(loop_us); else b=$(loop_us); a=$(rux_us); fi
    cmp -s "$work/dst/cp1251.txt" "$work/dst/loop.out" || { echo "RUX and the loop DIFFER" >&2; exit 1; }
    # Throughput ratio: the loop's time over RUX's.
    ratios+="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')"$'\n'
    ruxs+="$a"$'\n'
    loops+="$b"$'\n'
done
keys M-x
mib=$((size / 1048576))
rux_ms=$(echo -n "$ruxs" | median | awk '{ print $1 / 1000 }')
loop_ms=$(echo -n "$loops" | median | awk '{ print $1 / 1000 }')
printf 'F7 of %d MiB: RUX %.1f ms (%.0f MiB/s), C loop of 61440-byte blocks %.1f ms (%.0f MiB/s)\n' \
    "$mib" "$rux_ms" "$(awk -v m="$mib" -v t="$rux_ms" 'BEGIN { print m * 1000 / t }')" \
    "$loop_ms" "$(awk -v m="$mib" -v t="$loop_ms" 'BEGIN { print m * 1000 / t }')"
echo "RUX throughput / loop throughput, median of $rounds rounds: $(echo -n "$ratios" | median) x (goal at least 0.85 x)"
