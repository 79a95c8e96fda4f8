#!/usr/bin/env bash
# The layer check itself: a small tree that keeps the rules passes, and each
# kind of fault in it fails with the file and the include named.
set -euo pipefail
check=${1:?usage: check_layers_test.sh CHECK_LAYERS}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

make_tree() {
  rm -rf "$tree/src"
  mkdir -p "$tree/src"/{console,document,screen,viewer,navigation,printing,app}
  printf '#pragma once\n#include <stdint.h>\n' >"$tree/src/console/platform.h"
  printf '#pragma once\n#include "console/platform.h"\n' >"$tree/src/document/format.h"
  printf '#include "document/format.h"\n#include "console/platform.h"\n' >"$tree/src/screen/writer.cpp"
  printf '#pragma once\n#include "document/format.h"\n' >"$tree/src/viewer/state.h"
  printf '#include "viewer/state.h"\n' >"$tree/src/navigation/find.cpp"
  printf '#include "viewer/state.h"\n' >"$tree/src/printing/job.cpp"
  printf '#include "navigation/find.h"\n#include "printing/job.h"\n' >"$tree/src/app/loop.cpp"
}

failures=0
expect() {
  local want=$1 name=$2 pattern=$3 out rc=0
  out=$("$check" "$tree/src" 2>&1) || rc=$?
  if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then
    echo "FAIL $name: the check failed on a sound tree:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  elif [ "$want" = fail ] && { [ "$rc" -eq 0 ] || ! grep -qE -- "$pattern" <<<"$out"; }; then
    echo "FAIL $name: wanted a failure matching '$pattern', got (exit $rc):" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
}

make_tree
expect pass "sound tree" ""

make_tree
printf '#include "app/loop.h"\n' >>"$tree/src/viewer/state.h"
expect fail "upward include" '^viewer/state\.h:3: includes app/loop\.h, which points up'

make_tree
printf '#include "navigation/find.h"\n' >>"$tree/src/printing/job.cpp"
expect fail "sideways include" '^printing/job\.cpp:2: includes navigation/find\.h sideways'

make_tree
printf '#include "screen/writer.h"\n' >>"$tree/src/document/format.h"
expect fail "document above the console" '^document/format\.h:3: includes screen/writer\.h, which points up'

make_tree
printf '#include "pc/machine.h"\n' >>"$tree/src/screen/writer.cpp"
expect fail "platform include" '^screen/writer\.cpp:3: includes pc/machine\.h, which is outside the core'

make_tree
printf '#pragma once\n#include "viewer/b.h"\n' >"$tree/src/viewer/a.h"
printf '#pragma once\n#include "viewer/a.h"\n' >"$tree/src/viewer/b.h"
expect fail "cycle within a folder" 'cycle'

[ "$failures" -eq 0 ] && echo "the layer check catches every fault it is shown"
exit "$failures"
