#!/usr/bin/env bash
# The .COM link takes a program without constructors and refuses one with a
# global that needs a constructor: DOS runs nothing before the entry.
set -euo pipefail
cxx=${1:?usage: link_refuses_constructors.sh CXX LINKER_SCRIPT START_OBJECT}
script=${2:?}
start=${3:?}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

link() {
  "$cxx" -m16 -march=i386 -ffreestanding -fno-pic -Os -c -x c++ - -o "$out/main.o"
  "$cxx" -m16 -nostdlib -static -Wl,-T,"$script" -Wl,--gc-sections -Wl,--build-id=none \
    -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments -o "$out/program.elf" "$start" "$out/main.o"
}

program='extern "C" void DosMain() {}
int Answer() { return 42; }'
link <<<"$program" || { echo "a program without constructors does not link" >&2; exit 1; }
if link <<<"$program
int Computed = Answer();" 2>"$out/log"; then
  echo "a program with a constructor linked" >&2
  exit 1
fi
grep -q 'static constructors' "$out/log" || { cat "$out/log" >&2; exit 1; }
echo "the link refuses constructors"
