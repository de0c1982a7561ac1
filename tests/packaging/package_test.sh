#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it holds and
# that lintian (when installed) and appstreamcli find no error in it, then
# runs the unpacked programs as the install test runs the installed ones.
# Usage: package_test.sh CMAKE BUILD_DIR HELP_SOURCE_DIR INSTALL_TEST
set -euo pipefail

cmake=$1
build=$2
help_source=$3
install_test=$4

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! "$cmake" --build "$build" --target package >"$root/package.log" 2>&1; then
  cat "$root/package.log" >&2
  fail "make package failed"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/packages/chronotallyware_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"

# Dependencies found from the binaries, not a hand list.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libwayland-client0 libsystemd0; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends == *qt6-wayland* ]] || fail "Depends lacks qt6-wayland: $depends"

dpkg-deb -x "$deb" "$root/tree"
usr="$root/tree/usr"
for file in bin/hrlog bin/hrdos bin/hrreport libexec/chronotallyware/hrmain \
  share/chronotallyware/help/index.html share/applications/chronotallyware.desktop \
  share/icons/hicolor/scalable/apps/chronotallyware.svg \
  share/man/man1/hrlog.1.gz share/man/man1/hrdos.1.gz share/man/man1/hrreport.1.gz \
  share/man/man7/chronotallyware.7.gz \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/metadata.json \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/extension.js \
  share/bash-completion/completions/hrlog share/bash-completion/completions/hrdos \
  share/bash-completion/completions/hrreport \
  share/doc/chronotallyware/copyright share/doc/chronotallyware/changelog.gz; do
  [ -f "$usr/$file" ] || fail "$file not in the package"
done
# Whatever shared libraries the tree builds go beside hrmain, where it loads
# them from.
for library in "$build"/bin/lib*.so; do
  [ -e "$library" ] || continue
  [ -f "$usr/libexec/chronotallyware/$(basename "$library")" ] ||
    fail "$(basename "$library") not beside hrmain"
done
[ -z "$(find "$root/tree" -path '*gtest*' -o -name '*_tests' | head -1)" ] ||
  fail "test files in the package"

metainfo=$(find "$usr/share/metainfo" -name '*.metainfo.xml')
[ -n "$metainfo" ] || fail "no metainfo file"
grep -q "<screenshot" "$metainfo" || fail "metainfo without a screenshot"
grep -q "<launchable type=\"desktop-id\">chronotallyware.desktop<" "$metainfo" ||
  fail "metainfo does not name the desktop entry"
appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$root/appstream.log")"

if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$root/lintian.log" 2>&1 || true
  if grep -q '^E:' "$root/lintian.log"; then
    fail "lintian: $(grep '^E:' "$root/lintian.log")"
  fi
else
  echo "lintian not installed: skipped"
fi

bash "$install_test" "$cmake" "$build" "$help_source" "$deb"
