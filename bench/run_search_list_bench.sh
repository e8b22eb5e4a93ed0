#!/usr/bin/env bash
# The real program in a real terminal (tmux on a server of its own) beside the system tools,
# in the same run, alternating which goes first, several rounds; the figure is the median of
# the per-round ratios, since the machine is shared and noisy.
#  - Alt+F7 with the mask *.TXT over a tree of 100,000 files in 1,111 directories (10,000 hits)
#    beside `find -name '*.txt'` of the same tree (goal: within 1.5 x);
#  - focusing a directory of 16,000 files until its totals show, beside `ls -l` of it
#    (goal: within 1.0 x);
#  - how long a key (Alt+F7, whose dialog title is looked for in the program's output) takes
#    to be answered while each of those reads runs, at several moments of the read, beside the
#    same key in an idle program (goal: a few milliseconds). This part runs the program in a
#    pseudo-terminal of the bench's own (rux_key_latency), which sees every byte at once.
# Usage: bench/run_search_list_bench.sh BUILD_DIR [WORK_DIR]
# (RUX_BENCH_ROUNDS, default 7; RUX_BENCH_PROGRAM, default BUILD_DIR/rux)
set -eu
build=$(cd "${1:?usage: run_search_list_bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-/tmp/rux-search-bench}
rounds=${RUX_BENCH_ROUNDS:-7}
# RUX_BENCH_PROGRAM runs another build of the program with this build's tools (before and after).
rux=${RUX_BENCH_PROGRAM:-$build/rux}
mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$work/tree
list=$work/list

# 1 + 10 + 100 + 1000 directories of 90 files each, one in ten a .txt, and ten more at the top
# (one of them a .txt).
make_tree() {
    [ -f "$tree/.complete" ] && return
    rm -rf "$tree"
    mkdir -p "$tree"
    local dirs=("$tree") a b c d f n=0
    for a in 0 1 2 3 4 5 6 7 8 9; do
        dirs+=("$tree/d$a")
        for b in 0 1 2 3 4 5 6 7 8 9; do
            dirs+=("$tree/d$a/d$b")
            for c in 0 1 2 3 4 5 6 7 8 9; do dirs+=("$tree/d$a/d$b/d$c"); done
        done
    done
    for d in "${dirs[@]}"; do
        mkdir -p "$d"
        for ((i = 0; i < 90; i++, n++)); do
            printf -v f '%s/f%05d' "$d" "$n"
            if ((i % 10 == 0)); then : >"$f.txt"; else : >"$f.dat"; fi
        done
    done
    : >"$tree/g0.txt"
    for ((i = 1; i < 10; i++)); do : >"$tree/g$i.dat"; done
    : >"$tree/.complete"
}

make_list() {
    [ -f "$list/.complete" ] && return
    rm -rf "$list"
    mkdir -p "$list/BIG"
    (cd "$list/BIG" && for ((i = 0; i < 16000; i++)); do head -c $((i % 512)) /dev/zero >"file$i.txt"; done)
    : >"$list/.complete"
}

make_tree
make_list
[ "$(find "$tree" -type f -name '*.txt' | wc -l)" = 10000 ] || { echo "tree incomplete" >&2; exit 1; }

socket=rux-speed-bench-$$
session=bench
. "$(dirname "$0")/lib.sh"

start_rux() { # DRIVE_DIR
    tm new-session -d -s "$session" -x 100 -y 30 \
        "cd '$1' && env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T='$1' '$rux' /D T T"
    wait_for "F4 Change file code"
    sleep 0.5
}
stop_rux() {
    keys M-x
    sleep 0.3
    tm kill-server 2>/dev/null || true
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ---- Search ----
rux_search_us() {
    keys M-F7
    wait_for "Search Criteria"
    keys -l '*.TXT'
    wait_for "*.TXT"
    local start end
    start=$(now_us)
    keys Enter
    until_shows "Close"
    end=$(now_us)
    screen | grep -qF "Files found         : 10000" || { echo "search: wrong hit count" >&2; screen >&2; exit 1; }
    screen | grep -qF "Directories searched: 1111" || { echo "search: wrong directory count" >&2; screen >&2; exit 1; }
    keys M-F3
    sleep 0.2
    echo $((end - start))
}
find_us() {
    local start end
    start=$(now_us)
    find "$tree" -name '*.txt' >/dev/null
    end=$(now_us)
    echo $((end - start))
}

# ---- Listing ----
rux_list_us() {
    local start end
    start=$(now_us)
    keys Down
    until_shows "in 16000 files"
    end=$(now_us)
    keys Up
    wait_for "0 bytes in 0 files"
    echo $((end - start))
}
ls_us() {
    local start end
    start=$(now_us)
    ls -l "$list/BIG" >/dev/null
    end=$(now_us)
    echo $((end - start))
}

# run_case NAME RUX_FN ANCHOR_FN ANCHOR_NAME GOAL
run_case() {
    local name=$1 ruxfn=$2 anchorfn=$3 anchor=$4 goal=$5 r a b ratios="" ruxs="" anchors=""
    "$ruxfn" >/dev/null # warm both: the first round is no colder than the others
    "$anchorfn" >/dev/null
    for ((r = 1; r <= rounds; r++)); do
        if ((r % 2)); then a=$("$ruxfn"); b=$("$anchorfn"); else b=$("$anchorfn"); a=$("$ruxfn"); fi
        ratios+="$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"$'\n'
        ruxs+="$a"$'\n'
        anchors+="$b"$'\n'
    done
    printf '%-34s RUX %8.1f ms  %-14s %8.1f ms  median ratio %5.2f x  (goal %s)\n' "$name" \
        "$(echo -n "$ruxs" | median | awk '{ print $1 / 1000 }')" "$anchor" \
        "$(echo -n "$anchors" | median | awk '{ print $1 / 1000 }')" \
        "$(echo -n "$ratios" | median)" "$goal"
}

start_rux "$tree"
run_case "Alt+F7 *.TXT, 100,000 files" rux_search_us find_us "find -name" "within 1.5 x"
stop_rux

start_rux "$list"
run_case "focus a directory of 16,000 files" rux_list_us ls_us "ls -l" "within 1.0 x"
stop_rux

# ---- Keys during the reads ----
latency=$build/bench/rux_key_latency
alt_f7='\e[18;3~'
probe_run() { # DRIVE_DIR STEPS...: the milliseconds of the probe
    local dir=$1
    shift
    (cd "$dir" && "$latency" 'wait:F4 Change file code' 'sleep:300' "$@" -- \
        env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T="$dir" "$rux" /D T T)
}
report_latency() { # NAME VALUES
    printf '%-34s median %6.2f ms  worst %6.2f ms  (%d probes)\n' "$1" \
        "$(echo -n "$2" | median)" "$(echo -n "$2" | sort -g | tail -1)" "$(echo -n "$2" | wc -l)"
}
idle="" search="" listing=""
for ((r = 1; r <= rounds; r++)); do
    idle+="$(probe_run "$list" "probe:$alt_f7:Search Criteria")"$'\n'
    for delay in 10 40 90 150; do
        search+="$(probe_run "$tree" "send:$alt_f7" 'wait:Search Criteria' 'send:*.TXT\r' \
            "sleep:$delay" "probe:$alt_f7:Search Criteria")"$'\n'
    done
    for delay in 2 15 35 60; do
        listing+="$(probe_run "$list" 'send:\eOB' "sleep:$delay" "probe:$alt_f7:Search Criteria")"$'\n'
    done
done
report_latency "a key in an idle program" "$idle"
report_latency "a key during the search" "$search"
report_latency "a key during the 16,000-file read" "$listing"
