#!/usr/bin/env bash
# Group recoding in the real program, in a real terminal (tmux): F7 (copy with recoding into
# another directory) and Alt+F4 (recoding in place) of N files of 4 KiB, beside a shell loop
# that starts iconv once per file and writes the copies. The three run in turn, in alternating
# order, for several rounds; the figures are medians of each round's ratio.
# Usage: bench/run_group_bench.sh BUILD_DIR [ROUNDS] [SIZES...]   (default 3 rounds, 1000 4000 10000)
# The files live in RUX_BENCH_DIR (default /tmp); on a tmpfs (/dev/shm) flushing costs nothing,
# which leaves the program's own work.
set -eu
build=$(cd "${1:?usage: run_group_bench.sh BUILD_DIR [ROUNDS] [SIZES...]}" && pwd)
rounds=${2:-3}
shift $(($# > 1 ? 2 : 1))
sizes=${*:-1000 4000 10000}
work=$(mktemp -d "${RUX_BENCH_DIR:-/tmp}/rux-group-bench.XXXXXX")
# A copy of the program beside the files, so that its log (written and flushed line by line)
# lies on the same disk.
mkdir "$work/bin"
cp "$build/rux" "$build/CODES.RUX" "$build/TABLES.RUX" "$work/bin/"
rux=$work/bin/rux
sock=rux-group-bench-$$
session=bench
trap 'tmux -L $sock kill-server 2>/dev/null; rm -rf "$work"' EXIT
export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8

"$build/bench/rux_make_russian_text" "$build/TABLES.RUX" 4096 "$work/sample.txt"

now() { date +%s.%N; }
screen() { tmux -L $sock capture-pane -p -t $session; }
keys() { tmux -L $sock send-keys -t $session "$@"; }

# wait_count TEXT COUNT: until COUNT lines of the screen hold TEXT.
wait_count() {
    until [ "$(screen | grep -cF -- "$1")" -ge "$2" ]; do sleep 0.01; done
}

# The program on drives T: (the files) and U: (an empty directory); the T: window in front,
# its list focused and every file tagged.
start_rux() {
    local n=$1
    tmux -L $sock -f /dev/null new-session -d -s $session -x 100 -y 30 \
        "env RUX_DRIVE_T=$work/src RUX_DRIVE_U=$work/out $rux /D U T"
    wait_count "in $n files" 1
    keys Tab
    sleep 0.3
    keys BSpace
    wait_count "in $n tagged files" 1
}

stop_rux() {
    keys M-x
    while tmux -L $sock has-session -t $session 2>/dev/null; do sleep 0.02; done
}

# Seconds from the OK of the code dialog until the destination's window lists all N copies.
# Each run starts with nothing of the others left to write back: Alt+F4 flushes the file
# system, which would otherwise write the loop's copies too.
rux_copy() {
    local n=$1 start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    start_rux "$n"
    keys F7
    wait_count "Destination" 1
    keys -l 'U:\'
    keys Enter
    wait_count "Choose source code" 1
    start=$(now)
    keys Down Enter
    wait_count "in $n files" 2
    end=$(now)
    stop_rux
    cmp -s "$work/out/f00001.txt" "$work/expect.txt" || echo "F7: the copy differs" >&2
    echo "$end - $start" | bc -l
}

# Seconds from the OK of the code dialog until the list has been read again without tags.
rux_in_place() {
    local n=$1 start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    start_rux "$n"
    keys M-F4
    wait_count "Choose source code" 1
    start=$(now)
    keys Down Enter
    wait_count "in 0 tagged files" 2
    end=$(now)
    stop_rux
    [ ! -e "$work/src/RUXTMP.302" ] || echo "Alt+F4: the work directory stayed" >&2
    echo "$end - $start" | bc -l
}

iconv_loop() {
    local start end f
    rm -rf "$work/ref" && mkdir "$work/ref"
    sync
    start=$(now)
    for f in "$work/src"/*; do iconv -f CP1251 -t CP866 "$f" >"$work/ref/${f##*/}"; done
    end=$(now)
    echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-7s %-6s %10s %10s %10s %10s %10s %12s\n' files round F7 Alt+F4 iconv F7/iconv F4/iconv "F7 ms/file"
for n in $sizes; do
    rm -rf "$work/src" && mkdir "$work/src"
    for i in $(seq 1 "$n"); do cp "$work/sample.txt" "$work/src/$(printf 'f%05d.txt' "$i")"; done
    copies=() places=() loops=() r7=() r4=()
    for r in $(seq 1 "$rounds"); do
        # Each round starts from the original text, so that the copies can be checked.
        for f in "$work/src"/*; do cp "$work/sample.txt" "$f"; done
        iconv -f CP1251 -t CP866 "$work/sample.txt" >"$work/expect.txt"
        if [ $((r % 2)) -eq 1 ]; then
            c=$(rux_copy "$n"); l=$(iconv_loop); p=$(rux_in_place "$n")
        else
            l=$(iconv_loop); p=$(rux_in_place "$n")
            for f in "$work/src"/*; do cp "$work/sample.txt" "$f"; done
            c=$(rux_copy "$n")
        fi
        copies+=("$c") places+=("$p") loops+=("$l")
        r7+=("$(echo "$c / $l" | bc -l)") r4+=("$(echo "$p / $l" | bc -l)")
        printf '%-7s %-6s %9.3fs %9.3fs %9.3fs %10.3f %10.3f %12.3f\n' "$n" "$r" "$c" "$p" "$l" \
            "${r7[-1]}" "${r4[-1]}" "$(echo "1000 * $c / $n" | bc -l)"
    done
    m7=$(printf '%s\n' "${r7[@]}" | median)
    m4=$(printf '%s\n' "${r4[@]}" | median)
    mc=$(printf '%s\n' "${copies[@]}" | median)
    mp=$(printf '%s\n' "${places[@]}" | median)
    printf '%-7s %-6s %9.3fs %9.3fs %10s %10.3f %10.3f %12.3f   (medians; Alt+F4 %.3f ms/file)\n' \
        "$n" median "$mc" "$mp" "" "$m7" "$m4" "$(echo "1000 * $mc / $n" | bc -l)" \
        "$(echo "1000 * $mp / $n" | bc -l)"
done
