#!/usr/bin/env bash
# Runs the README's test command N times while stress-ng keeps every core
# busy, and reports each round (passed or which tests failed, and its time)
# and the totals. Exits non-zero when any round failed. The rounds' logs stay
# in the folder it names.
# Usage: tests/ci/repeat_under_load.sh N
set -uo pipefail
cd "$(dirname "$0")/../.." || exit
rounds=${1:-}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 N (the number of rounds)" >&2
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
  # The README's test command, word for word.
  ./build.sh >"$log" 2>&1 && ctest --test-dir build --output-on-failure -j"$(nproc)" >>"$log" 2>&1
  status=$?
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
    echo "round $round: FAILED in $seconds s: ${which:-the build (see $log)}"
  fi
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "$rounds rounds with every core busy: $passed passed, $failed failed;" \
  "times $(head -1 <<<"$sorted")-$(tail -1 <<<"$sorted") s," \
  "median $(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted") s; logs in $logs"
[ "$failed" -eq 0 ]
