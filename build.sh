#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds. Usage: ./build.sh [BUILD_DIR [CMAKE_OPTION...]]
set -euo pipefail
cd "$(dirname "$0")"
dir=${1:-build}
shift || true

packages=(cmake make g++ g++-multilib clang pkg-config libncurses-dev libgtest-dev libgmock-dev
  libvterm-dev libbenchmark-dev ncurses-base libunicorn-dev dosbox xvfb xauth xdotool
  emscripten node-acorn node-terser nodejs node-ws gzip xfonts-terminus libfreetype-dev chromium firefox-esr
  less dpkg-dev lintian libmd4c-dev zlib1g-dev)
# The Debian package's build from debian/ (dpkg-dev and lintian above).
packages+=(debhelper)
# A manual page rendered to text, which the terminal's byte counts are held to.
packages+=(man-db bsdextrautils)
# Every core kept busy while the tests repeat (tests/ci/repeat_under_load.sh).
packages+=(stress-ng)
# The DOSBox test waits for DOSBox to close its files.
packages+=(inotify-tools)
# Scripts that need more (the fuzz run: clang) name it here.
read -r -a extra <<<"${SELFDOC_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$dir" "$@"
cmake --build "$dir" -j "$(nproc)"
