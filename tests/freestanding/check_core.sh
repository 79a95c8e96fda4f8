#!/usr/bin/env bash
# Compiles every core source as the real-mode DOS build will (16-bit code,
# freestanding, no exceptions, no run-time type information) and fails when
# the core needs anything but its own code, the platform functions and the
# block moves the compiler itself emits: a heap allocation, a standard
# container or a libc call shows up as an undefined symbol. It also fails on
# anything that would have to run before the program's entry (a DOS start-up
# runs no constructors), and prints the core's 16-bit sizes.
set -euo pipefail
src=${1:?usage: check_core.sh SRC_DIR [CXX [NM]]}
cxx=${2:-g++}
nm=${3:-nm}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
core_dirs=(console document screen viewer navigation printing app book)
files=()
for dir in "${core_dirs[@]}"; do
  for f in "$src/$dir"/*.cpp "$src/$dir"/*.h; do
    [ -e "$f" ] && files+=("$f")
  done
done

# The core reaches the machine only through its own platform interface.
if grep -n -E '#include *[<"](host/|pc/|builder/|main/|dos/|web/)' "${files[@]}"; then
  echo "core sources include platform or builder code" >&2
  status=1
fi

objects=()
for f in "${files[@]}"; do
  case "$f" in *.cpp) ;; *) continue ;; esac
  obj="$out/$(echo "${f#"$src"/}" | tr / _).o"
  # Thread-safe statics would call the guard functions, which the undefined
  # symbol check catches; without them a guard variable still shows.
  if ! "$cxx" -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib \
    -fno-pic -fno-threadsafe-statics -Os -Wall -Wextra -Werror -I"$src" -c "$f" -o "$obj"; then
    echo "does not compile freestanding: $f" >&2
    status=1
  fi
  objects+=("$obj")
done
[ "$status" -eq 0 ] || exit "$status"

allowed='^(Intr|PortIn|PortOut|DisableInterrupts|EnableInterrupts|PeekWord|PokeWord|PlatformParamCount|PlatformParamStr|PlatformHalt|PlatformOpenRead|PlatformCreate|PlatformWrite|PlatformClose|memcpy|memset|memmove|memcmp)$'
defined=$("$nm" --defined-only "${objects[@]}" | awk 'NF==3 {print $3}' | sort -u)
missing=$("$nm" -u "${objects[@]}" | awk '$1=="U" {print $2}' | sort -u | comm -23 - <(echo "$defined") |
  while read -r sym; do
    name=$(echo "$sym" | c++filt | sed 's/(.*//')
    [[ "$name" =~ $allowed ]] || echo "$sym ($(echo "$sym" | c++filt))"
  done)
if [ -n "$missing" ]; then
  echo "the core needs symbols that a freestanding DOS program does not have:" >&2
  echo "$missing" >&2
  exit 1
fi

# Start-up work: constructor tables, destructor registration, guarded
# function-local statics. Every global must be constant data instead.
startup=$(for obj in "${objects[@]}"; do
  name=$(basename "$obj" .o)
  readelf -SW "$obj" | grep -oE '\.(init_array|preinit_array|fini_array|ctors|dtors)[^ ]*' |
    sort -u | sed "s|^|$name: section |" || true
  "$nm" "$obj" | awk '{print $NF}' | grep -E '^(_ZGV|_GLOBAL__sub_I_|_GLOBAL__sub_D_|__cxa_atexit$|atexit$|__dso_handle$)' |
    sort -u | while read -r sym; do echo "$name: $sym ($(echo "$sym" | c++filt))"; done || true
done)
if [ -n "$startup" ]; then
  echo "the core needs start-up code that a DOS program does not run:" >&2
  echo "$startup" >&2
  exit 1
fi

echo "core is freestanding: ${#files[@]} files checked"
# Code counts the constant tables with it, as a .COM program lays them out.
# The document block is each program's own, apart from the core.
core=() block=()
for obj in "${objects[@]}"; do
  case "$obj" in *document_embedded_document.cpp.o) block+=("$obj") ;; *) core+=("$obj") ;; esac
done
sizes() { size -t "$@" | awk 'END {printf "code %d, data %d, bss %d bytes\n", $1, $2, $3}'; }
echo "core 16-bit sizes: $(sizes "${core[@]}")"
[ "${#block[@]}" -eq 0 ] || echo "document block: $(sizes "${block[@]}")"
