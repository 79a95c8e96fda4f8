#!/usr/bin/env bash
# Compiles every core source as the real-mode DOS build will (16-bit code,
# freestanding, no exceptions, no run-time type information) and fails when
# the core needs anything but its own code, the platform functions and the
# block moves the compiler itself emits: a heap allocation, a standard
# container or a libc call shows up as an undefined symbol.
set -euo pipefail
src=${1:?usage: check_core.sh SRC_DIR [CXX]}
cxx=${2:-g++}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
core_dirs=(console document screen viewer navigation printing)
files=()
for dir in "${core_dirs[@]}"; do
  for f in "$src/$dir"/*.cpp "$src/$dir"/*.h; do
    [ -e "$f" ] && files+=("$f")
  done
done

# The core reaches the machine only through its own platform interface.
if grep -n -E '#include *[<"](host/|builder/|main/)' "${files[@]}"; then
  echo "core sources include host-side code" >&2
  status=1
fi

for f in "${files[@]}"; do
  case "$f" in *.cpp) ;; *) continue ;; esac
  obj="$out/$(echo "${f#"$src"/}" | tr / _).o"
  if ! "$cxx" -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib \
    -fno-pic -Os -Wall -Wextra -Werror -I"$src" -c "$f" -o "$obj"; then
    echo "does not compile freestanding: $f" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit "$status"

allowed='^(Intr|PortIn|PortOut|DisableInterrupts|EnableInterrupts|PeekWord|PokeWord|PlatformParamCount|PlatformParamStr|PlatformHalt|PlatformBusy|PlatformOpenRead|PlatformCreate|PlatformWrite|PlatformClose|memcpy|memset|memmove|memcmp)$'
defined=$(nm --defined-only "$out"/*.o | awk 'NF==3 {print $3}' | sort -u)
missing=$(nm -u "$out"/*.o | awk '$1=="U" {print $2}' | sort -u | comm -23 - <(echo "$defined") |
  while read -r sym; do
    name=$(echo "$sym" | c++filt | sed 's/(.*//')
    [[ "$name" =~ $allowed ]] || echo "$sym ($(echo "$sym" | c++filt))"
  done)
if [ -n "$missing" ]; then
  echo "the core needs symbols that a freestanding DOS program does not have:" >&2
  echo "$missing" >&2
  exit 1
fi
echo "core is freestanding: ${#files[@]} files checked"
