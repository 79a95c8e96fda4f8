#!/usr/bin/env bash
# The CI script must fail, and run no tests, when the plain build fails: a
# scratch copy of the tree with one deliberate compile error goes through it.
set -euo pipefail
src=${1:?usage: fails_on_build_error.sh SOURCE_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The tree as it stands, new files included, build folders left out.
  (cd "$src" && git ls-files -z -co --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    xargs -0 tar -cf - --) | tar -xf - -C "$scratch"
else
  tar -C "$src" --exclude='./build*' -cf - . | tar -xf - -C "$scratch"
fi
echo '#error deliberate failure' >>"$scratch/src/console/numbers.cpp"

# One job at a time (nproc counts OMP_NUM_THREADS): the build stops at the
# first file with an error instead of finishing every compile in flight,
# seconds instead of half a minute of every core.
status=0
OMP_NUM_THREADS=1 bash "$scratch/.ci/run" >"$scratch/ci.log" 2>&1 </dev/null || status=$?
if [ "$status" -eq 0 ]; then
  echo "CI passed although the build failed:" >&2
  tail -20 "$scratch/ci.log" >&2
  exit 1
fi
if grep -q '^=== ctest' "$scratch/ci.log"; then
  echo "CI ran tests after the build failed" >&2
  exit 1
fi
grep -q 'deliberate failure' "$scratch/ci.log" || {
  echo "CI failed, but not on the build error:" >&2
  tail -20 "$scratch/ci.log" >&2
  exit 1
}
echo "CI stops at the failed build (exit $status)"
