#!/usr/bin/env bash
# kill -9 at random moments of in-place recodings, in one pass and in two, by the real program.
# After every kill the file holds either its old text or the whole recoded one, and what the
# killed run left stands in no later recoding's way and is removed by the next one.
# Usage: kill_recodings.sh RUX [ROUNDS]   (CI runs a few dozen; run hundreds by hand)
set -u
rux=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
rounds=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir tmp
export TMP="$work/tmp"

fail() {
    echo "FAIL: $*" >&2
    ls -la "$work" "$work/tmp" >&2
    exit 1
}

# Six MiB of bytes above 127: long enough to be stopped halfway.
head -c 6291456 /dev/urandom | LC_ALL=C tr '\000-\177' '\200-\377' >orig.txt
codes=("2 1" "3 2")
for m in 0 1; do
    cp orig.txt "ref$m.txt"
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    "$rux" /T "ref$m.txt" "ref$m.txt" ${codes[$m]} </dev/null >/dev/null
    took[$m]=$((($(date +%s%N) - start) / 1000000 + 1))
    cmp -s orig.txt "ref$m.txt" && fail "recoding with codes ${codes[$m]} changed nothing"
done

killed=0
pids=" "
for ((i = 0; i < rounds; i++)); do
    m=$((i % 2))
    cp orig.txt file.txt
    # shellcheck disable=SC2086
    "$rux" /T file.txt file.txt ${codes[$m]} </dev/null >/dev/null &
    pid=$!
    delay=$((RANDOM % (took[m] * 5 / 4 + 1)))
    sleep "$(printf '0.%03d' "$delay")" 2>/dev/null || sleep "$((delay / 1000))"
    kill -9 "$pid" 2>/dev/null && killed=$((killed + 1))
    wait "$pid" 2>/dev/null
    pids+="$pid "
    cmp -s file.txt orig.txt || cmp -s file.txt "ref$m.txt" ||
        fail "round $i (codes ${codes[$m]}, killed after ${delay} ms): the file is neither old nor new"
    # Only work files of killed runs may be left, under names that carry their process ids.
    for f in ruxtmp* tmp/*; do
        [ -e "$f" ] || continue
        owner=$(echo "$f" | sed -n 's/^\(ruxtmp\|tmp\/rux\)\([0-9]*\)-[0-9]*\.\(txt\|tmp\)$/\2/p')
        case "$pids" in
        *" $owner "*) [ -n "$owner" ] || fail "round $i: $f is left" ;;
        *) fail "round $i: $f is left, and not by a killed run" ;;
        esac
    done
    # The next recoding runs in spite of what was left, and tidies it away.
    if ((i % 5 == 4 || i == rounds - 1)); then
        cp orig.txt check.txt
        "$rux" /T check.txt check.txt 3 2 </dev/null >/dev/null
        cmp -s check.txt ref1.txt || fail "round $i: a recoding after the kills went wrong"
        rm -f check.txt
        leftovers=$(ls -A | grep -c '^ruxtmp'; ls -A tmp | wc -l)
        [ "$(echo "$leftovers" | paste -sd+ | bc)" = 0 ] || fail "round $i: leftovers were not removed"
    fi
done
echo "kill -9 during recodings: $rounds rounds, $killed killed while running: ok"
