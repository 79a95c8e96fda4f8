#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time from its seed
# corpus; any finding fails the run and leaves the input that caused it in
# the log folder. Usage: tests/fuzz/run_fuzzers.sh [SECONDS_EACH [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
dir=${2:-build-fuzz}

SELFDOC_EXTRA_PACKAGES="clang libclang-rt-dev" CXX=clang++ ./build.sh "$dir" \
  -DSELFDOC_SANITIZE=ON -DSELFDOC_FUZZ=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link

corpus=tests/fuzz/corpus
work="$dir/fuzz-runs"
targets=(viewer pack extract painter key_decoder)
# The targets run side by side, so that the whole run takes one target's
# time, not the sum of them.
pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as
  # they are.
  rm -rf "${work:?}/$target"
  mkdir -p "$work/$target/new"
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=("-dict=tests/fuzz/$target.dict")
  echo "fuzzing $target for ${seconds}s"
  "$dir/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=20 -max_len=21000 \
    -artifact_prefix="$work/$target/" "${dict[@]}" "$work/$target/new" "$corpus/$target" \
    >"$work/$target/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "fuzz target $target found a fault; input and log in $work/$target:" >&2
    tail -n 40 "$work/$target/log" >&2
    status=1
  fi
done
exit "$status"
