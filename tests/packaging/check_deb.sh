#!/usr/bin/env bash
# Checks a Debian package of selfdoc, however it was made: the files it
# installs with their modes and owners, the control fields, that the
# installed programs work from where the package puts them, and the
# copyright file's format. Leaves the unpacked package in WORK/root.
# Usage: check_deb.sh DEB VERSION GUIDE WORK [dos] [web]
#   dos and web: the package should hold the DOS program, the web page.
set -euo pipefail
deb=${1:?} version=${2:?} guide=${3:?} out=${4:?}
shift 4

fail() {
  echo "$(basename "$deb"): $*" >&2
  exit 1
}

expected=(
  "-rwxr-xr-x ./usr/bin/selfdoc"
  "-rwxr-xr-x ./usr/bin/selfdoc-pack"
  "-rw-r--r-- ./usr/share/doc/selfdoc/changelog.gz"
  "-rw-r--r-- ./usr/share/doc/selfdoc/copyright"
  "-rw-r--r-- ./usr/share/man/man1/selfdoc-pack.1.gz"
  "-rw-r--r-- ./usr/share/man/man1/selfdoc.1.gz"
)
for viewer in "$@"; do
  case "$viewer" in
    dos) expected+=("-rw-r--r-- ./usr/share/selfdoc/selfdoc.com") ;;
    web) expected+=("-rw-r--r-- ./usr/share/selfdoc/selfdoc.html") ;;
    *) fail "unknown viewer $viewer" ;;
  esac
done
dpkg-deb -c "$deb" >"$out/contents"
# lintian's overrides are checked by lintian itself.
awk '$1 !~ /^d/ && $6 !~ /lintian\/overrides/ {print $1, $6}' "$out/contents" | sort >"$out/files"
printf '%s\n' "${expected[@]}" | sort >"$out/expected"
diff -u "$out/expected" "$out/files" >&2 || fail "the package's files differ from those expected"
awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' "$out/contents" >"$out/odd"
[ ! -s "$out/odd" ] || { cat "$out/odd" >&2; fail "a file not owned by root or an odd directory mode"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = selfdoc ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Depends)" == *libc6* ]] || fail "Depends without the C library: $(field Depends)"

# Packing the default document again with the installed selfdoc-pack must
# give back each installed viewer byte for byte: selfdoc-pack finds its
# viewers where the package puts them, and each carries the guide intact.
root=$out/root
dpkg-deb -x "$deb" "$root"
pack=$root/usr/bin/selfdoc-pack
"$pack" --quiet "$guide" -o "$out/selfdoc" || fail "selfdoc-pack could not pack for the terminal"
cmp "$out/selfdoc" "$root/usr/bin/selfdoc" || fail "the packed program differs from the installed viewer"
for viewer in "$@"; do
  case "$viewer" in
    dos) file=selfdoc.com ;;
    web) file=selfdoc.html ;;
  esac
  "$pack" --quiet --target "$viewer" "$guide" -o "$out/$file" ||
    fail "selfdoc-pack could not pack for $viewer"
  cmp "$out/$file" "$root/usr/share/selfdoc/$file" ||
    fail "the packed $file differs from the installed one"
done
# Debian's machine-readable copyright format, which lintian then checks.
[ "$(head -1 "$root/usr/share/doc/selfdoc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
for page in selfdoc selfdoc-pack; do
  [ "$(zcat "$root/usr/share/man/man1/$page.1.gz" | head -1 | cut -d' ' -f1)" = .TH ] ||
    fail "$page.1.gz is not a manual page"
done
echo "$(basename "$deb") installs $(wc -l <"$out/files") files"
