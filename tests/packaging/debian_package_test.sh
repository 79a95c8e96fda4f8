#!/usr/bin/env bash
# Builds the Debian package from debian/ the way a distribution does
# (dpkg-buildpackage -us -uc -b, and -S for the source package), from a
# copy of the source tree, since the build writes beside the tree and into
# it. Checks the package (see
# check_deb.sh), that the maintainer and homepage are the builder's, the
# hardened and stripped binaries, the viewer against the shared libraries,
# and that lintian --pedantic finds neither error nor warning.
# Exits 77 (skipped) where dpkg-buildpackage or debhelper is missing.
# Usage: debian_package_test.sh SOURCE_DIR VERSION GUIDE JOBS [dos] [web]
#   JOBS: the build's jobs at most (the cores ctest gives the test).
set -euo pipefail
source=${1:?} version=${2:?} guide=${3:?} jobs=${4:?}
shift 4
if ! command -v dpkg-buildpackage >/dev/null || ! command -v dh >/dev/null; then
  echo "no dpkg-buildpackage or debhelper: skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() {
  echo "debian package: $*" >&2
  exit 1
}

# What the tree holds, without build folders: git's own list where there is
# one (files deleted but not yet committed are passed over).
tree=$out/selfdoc-$version
mkdir "$tree"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$tree"
else
  tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi

maintainer="Test Packager <test-packager@selfdoc.invalid>"
homepage="https://selfdoc.invalid/"
# The source package too, first, while the tree is clean: lintian checks it.
(cd "$tree" && dpkg-buildpackage -us -uc -S) >"$out/source.log" 2>&1 ||
  { tail -40 "$out/source.log" >&2; fail "dpkg-buildpackage -S failed"; }
# Below the other tests in priority: it shares the machine with them.
jobs=$((jobs < $(nproc) ? jobs : $(nproc)))
(cd "$tree" && SELFDOC_MAINTAINER=$maintainer SELFDOC_HOMEPAGE=$homepage \
  nice -n 10 dpkg-buildpackage -us -uc -b -J"$jobs") >"$out/build.log" 2>&1 ||
  { tail -40 "$out/build.log" >&2; fail "dpkg-buildpackage failed"; }
arch=$(dpkg --print-architecture)
deb=$out/selfdoc_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$out")"
mkdir "$out/check"
"$(dirname "$0")/check_deb.sh" "$deb" "$version" "$guide" "$out/check" "$@"
root=$out/check/root

[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
# Read whole before matching: grep -q would close the pipe early.
for program in selfdoc selfdoc-pack; do
  binary=$root/usr/bin/$program
  sections=$(readelf -S -W "$binary") dynamic=$(readelf -d "$binary")
  [[ "$sections" != *.comment* ]] || fail "$program has a .comment section"
  [[ "$dynamic" == *BIND_NOW* ]] || fail "$program is not linked with -z now"
  [[ "$dynamic" == *libstdc++* ]] || fail "$program carries its own C++ run time"
done
[[ "$(readelf -W --dyn-syms "$root/usr/bin/selfdoc-pack")" == *_chk@* ]] ||
  fail "selfdoc-pack calls no fortified function"
[[ "$(readelf -d "$root/usr/bin/selfdoc")" == *libtinfo* ]] ||
  fail "the viewer carries its own terminal library"

if command -v lintian >/dev/null; then
  lintian --pedantic --fail-on error,warning "$out/selfdoc_${version}_source.changes" \
    "$out/selfdoc_${version}_$arch.changes" ||
    fail "lintian reports errors or warnings"
  echo "lintian --pedantic: no errors or warnings"
else
  echo "lintian is not installed: not run"
fi
