#!/bin/bash
# Builds the fuzz targets, replays their seeds and kept regressions, then runs
# each on its corpus for the given number of seconds (default 60), all at once.
# The corpora grow in build/fuzz/corpus; a crash is left in
# build/fuzz/crashes/<target>/, its path printed, and fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
seconds="${1:-60}"
"$ROOT/scripts/install-deps.sh" clang-14 libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
# A report names where it happened; libFuzzer keeps the input either way.
export UBSAN_OPTIONS=print_stacktrace=1
ctest --preset fuzz -j "$(nproc)"

BUILD="$ROOT/build/fuzz"
targets=(open save sequence png)
# A strip of a few KiB; a save's input is 50 bytes; some hundred calls; a small PNG.
declare -A maxLen=([open]=4096 [save]=64 [sequence]=512 [png]=4096)
declare -A pids
echo "fuzz: the ${#targets[@]} targets (${targets[*]}) at once, $seconds s each; logs in $BUILD/fuzz_TARGET.log" >&2
for target in "${targets[@]}"; do
  mkdir -p "$BUILD/corpus/$target" "$BUILD/crashes/$target"
  inputs=("$BUILD/corpus/$target" "$BUILD/fuzz/seeds/$target")
  [ -d "$ROOT/fuzz/regressions/$target" ] && inputs+=("$ROOT/fuzz/regressions/$target")
  "$BUILD/bin/fuzz_$target" -max_total_time="$seconds" -max_len="${maxLen[$target]}" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$BUILD/crashes/$target/" \
    "${inputs[@]}" >"$BUILD/fuzz_$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' \
      "$BUILD/fuzz_$target.log" | sed "s/^/fuzz_$target: /"
  else
    echo "fuzz_$target FAILED; log: $BUILD/fuzz_$target.log" >&2
    tail -n 40 "$BUILD/fuzz_$target.log" >&2
    grep -o 'Test unit written to .*' "$BUILD/fuzz_$target.log" | sed 's/^Test unit written to /  kept input: /' >&2
    status=1
  fi
done
exit $status
