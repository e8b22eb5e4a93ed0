#!/usr/bin/env bash
# kill -9 at random moments of group recodings in place (as Alt+F4 runs them). After every kill
# each file holds either its old text or the whole recoded one, nothing but the work files of
# killed runs is left, and the next group recoding runs in spite of them and removes them.
# Usage: kill_group_recodings.sh DRIVER DATA_DIR [ROUNDS]   (CI runs a few dozen; hundreds by hand)
set -u
driver=$1
data=$2
rounds=${3:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/orig" "$work/ref" "$work/dir"

fail() {
    echo "FAIL: $*" >&2
    ls -A "$work/dir" | grep -v "^f[0-9]*\.txt$" | head -20 >&2
    exit 1
}

# 100 files of 16 KiB of bytes above 127, and their recoded forms made by one whole run.
files=100
for ((i = 0; i < files; i++)); do
    head -c 16384 /dev/urandom | LC_ALL=C tr '\000-\177' '\200-\377' >"$work/orig/f$i.txt"
done
cp "$work/orig/"* "$work/ref/"
start=$(date +%s%N)
"$driver" "$data" "$work/ref" || fail "the reference run failed"
took=$((($(date +%s%N) - start) / 1000000 + 1))
cmp -s "$work/orig/f0.txt" "$work/ref/f0.txt" && fail "the reference run changed nothing"
sums() { (cd "$1" && md5sum f*.txt | sort -k2); }
sums "$work/orig" >"$work/orig.sums"
sums "$work/ref" >"$work/ref.sums"
# The files of the directory that hold neither their old nor their whole new content.
neither() {
    sums "$work/dir" | awk -v o="$work/orig.sums" -v n="$work/ref.sums" '
        BEGIN { while ((getline l < o) > 0) { split(l, a, " "); old[a[2]] = a[1] }
                while ((getline l < n) > 0) { split(l, a, " "); new[a[2]] = a[1] } }
        $1 != old[$2] && $1 != new[$2] { print $2 }'
}

killed=0
pids=" "
for ((r = 0; r < rounds; r++)); do
    cp "$work/orig/"* "$work/dir/"
    "$driver" "$data" "$work/dir" 2>/dev/null &
    pid=$!
    delay=$((RANDOM % (took * 5 / 4 + 1)))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null && killed=$((killed + 1))
    wait "$pid" 2>/dev/null
    pids+="$pid "
    bad=$(neither)
    [ -z "$bad" ] || fail "round $r (killed after ${delay} ms): neither old nor new: $bad"
    [ "$(ls "$work/dir" | grep -c '^f[0-9]*\.txt$')" = "$files" ] || fail "round $r: a file is missing"
    for f in "$work/dir/"*; do
        name=$(basename "$f")
        case "$name" in
        f*.txt) ;;
        *)
            owner=$(echo "$name" | sed -n 's/^ruxtmp\([0-9]*\)-[0-9]*\.txt$/\1/p')
            case "$pids" in
            *" $owner "*) [ -n "$owner" ] || fail "round $r: $name is left" ;;
            *) fail "round $r: $name is left, and not by a killed run" ;;
            esac
            ;;
        esac
    done
    # The next whole run recodes every file in spite of what was left, and tidies it away.
    if ((r % 5 == 4 || r == rounds - 1)); then
        cp "$work/orig/"* "$work/dir/"
        "$driver" "$data" "$work/dir" || fail "round $r: a run after the kills failed"
        sums "$work/dir" | cmp -s - "$work/ref.sums" || fail "round $r: not every file was recoded"
        [ "$(ls -A "$work/dir" | grep -vc '^f[0-9]*\.txt$')" = 0 ] ||
            fail "round $r: leftovers were not removed"
    fi
done
echo "kill -9 during group recodings: $rounds rounds, $killed killed while running: ok"
