#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for the given number of seconds.
#   fuzz/run.sh [seconds per harness, default 10] [harness ...]
# New inputs go to build-fuzz/corpus/<harness> (the committed seeds in fuzz/corpus stay as
# they are); a crash is kept in build-fuzz/crashes and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(ConfigFileFuzzer StreamFuzzer CodeTablesFuzzer HostNameFuzzer KeyDecoderFuzzer)
fi
build=${RUX_FUZZ_BUILD:-build-fuzz}
jobs=${RUX_FUZZ_JOBS:-6}

CXX=${RUX_FUZZ_CXX:-clang++} cmake -S . -B "$build" -DRUX_FUZZ=ON -DRUX_TESTS=OFF -DRUX_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target "${harnesses[@]}"

mkdir -p "$build/crashes"
failed=()
for h in "${harnesses[@]}"; do
  work="$build/corpus/$h"
  mkdir -p "$work"
  echo "== $h: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/crashes/$h-" -print_final_stats=1 \
      "$work" "fuzz/corpus/$h" 2>"$build/$h.log"; then
    failed+=("$h")
    tail -n 40 "$build/$h.log"
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/$h.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "crashes in: ${failed[*]} (inputs in $build/crashes)" >&2
  exit 1
fi
