#!/usr/bin/env bash
# Makes the Debian package of a build folder with cpack and checks it (see
# check_deb.sh) and, where lintian is installed, that lintian reports no
# error.
# Usage: deb_package_test.sh CPACK BUILD_DIR VERSION GUIDE [dos] [web]
#   dos and web: the build made the DOS program, the web page.
set -euo pipefail
cpack=${1:?} build=${2:?} version=${3:?} guide=${4:?}
shift 4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; echo "deb package: cpack failed" >&2; exit 1; }
deb=$out/selfdoc_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "deb package: no $(basename "$deb") among: $(ls "$out")" >&2; exit 1; }
mkdir "$out/check"
"$(dirname "$0")/check_deb.sh" "$deb" "$version" "$guide" "$out/check" "$@"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || { echo "deb package: lintian reports errors" >&2; exit 1; }
  echo "lintian: no errors"
else
  echo "lintian is not installed: not run"
fi
