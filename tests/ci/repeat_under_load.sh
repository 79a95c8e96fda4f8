#!/usr/bin/env bash
# Runs the README's test command N times while stress-ng keeps every core
# busy, and reports each round (passed or which tests failed, and its time)
# and the totals. With --ci each round is CI's whole run instead, .ci/run on
# a fresh clone of this checkout's HEAD (the clone is removed after a round
# that passed). Exits non-zero when any round failed. The rounds' logs stay
# in the folder it names.
# Usage: tests/ci/repeat_under_load.sh N [--ci]
set -uo pipefail
cd "$(dirname "$0")/../.." || exit
rounds=${1:-}
ci=${2:-}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]] || ! [[ $ci == "" || $ci == --ci ]] || [ $# -gt 2 ]; then
  echo "usage: $0 N [--ci] (the number of rounds; --ci for CI's whole run)" >&2
  exit 2
fi
# The build installs stress-ng with the rest of its packages.
./build.sh >/dev/null || {
  echo "$0: the build failed" >&2
  exit 1
}
if ! command -v stress-ng >/dev/null; then
  echo "$0: stress-ng is missing (build.sh installs it)" >&2
  exit 1
fi
logs=$(mktemp -d "${TMPDIR:-/tmp}/repeat-under-load-XXXXXX")
stress-ng --cpu "$(nproc)" --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT

passed=0
failed=0
times=()
for ((round = 1; round <= rounds; ++round)); do
  log="$logs/round-$round.log"
  start=$(date +%s%N)
  if [ -n "$ci" ]; then
    clone="$logs/clone-$round"
    git clone --quiet . "$clone" >"$log" 2>&1 && (cd "$clone" && bash .ci/run) >>"$log" 2>&1
    status=$?
    [ "$status" -eq 0 ] && rm -rf "$clone"
  else
    # The README's test command, word for word.
    ./build.sh >"$log" 2>&1 && ctest --test-dir build --output-on-failure -j"$(nproc)" >>"$log" 2>&1
    status=$?
  fi
  seconds=$((($(date +%s%N) - start + 500000000) / 1000000000))
  times+=("$seconds")
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "round $round: passed in $seconds s"
  else
    failed=$((failed + 1))
    # ctest lists the failed tests after this line, one a line.
    which=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' |
      tr '\n' ';' | sed 's/;$//; s/;/; /g')
    # Else the step that did not end: the build, or CI's last step begun.
    step="the build"
    [ -n "$ci" ] && step="the step $(sed -n 's/^=== //p' "$log" | tail -1)"
    echo "round $round: FAILED in $seconds s: ${which:-$step (see $log)}"
  fi
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "$rounds rounds${ci:+ of .ci/run} with every core busy: $passed passed, $failed failed;" \
  "times $(head -1 <<<"$sorted")-$(tail -1 <<<"$sorted") s," \
  "median $(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted") s; logs in $logs"
[ "$failed" -eq 0 ]
