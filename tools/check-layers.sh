#!/usr/bin/env bash
# Fails when an #include or a target_link_libraries line points up the chain of tools/layers.txt.
# Usage: tools/check-layers.sh [source root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

{
    # The rule: "L <tier> <folder> <library>" for each layer.
    grep -v '^[[:space:]]*#' tools/layers.txt | awk 'NF == 3 { print "L", $1, $2, $3 }'
    # Includes: "I <file> <line> <included path>".
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src tests |
        sed -E 's/^([^:]+):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/I \1 \2 \3/'
    # Links: "K <file> <line> <target> <libraries...>", one record per call of
    # target_link_libraries or rux_test, however many lines it spans.
    find src tests -name CMakeLists.txt | sort | while read -r file; do
        awk -v file="$file" '
            function flush() { if (call != "") print "K", file, start, call; call = "" }
            {
                sub(/#.*/, "")
                if (call == "" && match($0, /(target_link_libraries|rux_test)[[:space:]]*\(/)) {
                    call = substr($0, RSTART + RLENGTH); start = NR
                } else if (call != "") {
                    call = call " " $0
                } else next
                if (index(call, ")")) { sub(/\).*/, "", call); flush() }
            }
            END { flush() }' "$file"
    done
} | awk '
    $1 == "L" { tier[$3] = $2; lib[$4] = $3; next }

    # The layer a path belongs to: its longest leading folder that the rule names.
    function layer(path,    best, f) {
        best = ""
        for (f in tier)
            if (index(path, f "/") == 1 && length(f) > length(best)) best = f
        return best
    }
    function allowed(from, to) { return to == from || tier[to] < tier[from] }
    function fail(where, text) { print where ": " text; bad = 1 }

    $1 == "I" {
        file = $2; path = file
        if (file ~ /^tests\/common\//) next
        sub(/^(src|tests)\//, "", path)
        from = layer(path)
        if (from == "") next
        to = index($4, "/") ? layer($4) : from
        if (to != "" && !allowed(from, to))
            fail(file ":" $3, "#include \"" $4 "\" points up from " from " to " to)
        next
    }

    $1 == "K" {
        file = $2; where = file ":" $3
        dir = file; sub(/\/CMakeLists\.txt$/, "", dir)
        if (dir ~ /^src\//) { sub(/^src\//, "", dir); from = (dir in tier) ? dir : "" }
        else if (dir ~ /^tests\//) { sub(/^tests\//, "", dir); from = (dir in tier) ? dir : "" }
        else from = ""
        if (from == "") next
        # Within a folder of src/ the first word names the library; in tests/ a program.
        first = 1
        for (i = 4; i <= NF; i++) {
            if ($i == "PUBLIC" || $i == "PRIVATE" || $i == "INTERFACE") continue
            if (first) { first = 0; continue }
            if (!($i in lib)) continue
            if (!allowed(from, lib[$i]))
                fail(where, $i " points up from " from " to " lib[$i])
        }
        next
    }

    END {
        if (bad) { print "check-layers: dependencies point up the chain of tools/layers.txt"; exit 1 }
        print "check-layers: every include and link points down the chain"
    }'
