#!/usr/bin/env bash
# Builds the Debian package as make package does, twice in two trees, and
# checks that both give the same bytes, that every program in it carries
# Debian's hardening, what it holds, its licence files, and that lintian and
# appstreamcli find no fault in it; then runs the unpacked programs as the
# install test runs the installed ones.
# Usage: package_test.sh CMAKE BUILD_DIR HELP_SOURCE_DIR INSTALL_TEST PACKAGE_SCRIPT
set -euo pipefail

cmake=$1
build=$2
help_source=$3
install_test=$4
package_script=$5

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The two trees build side by side, sharing the machine's cores.
jobs=$(($(nproc) / 2))
[ "$jobs" -ge 1 ] || jobs=1
pids=()
for tree in package-a package-b; do
  bash "$package_script" "$build/$tree" "$jobs" >"$root/$tree.log" 2>&1 &
  pids+=($!)
done
trees=(package-a package-b)
for i in 0 1; do
  if ! wait "${pids[i]}"; then
    cat "$root/${trees[i]}.log" >&2
    fail "the package build in ${trees[i]} failed"
  fi
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/package-a/CMakeCache.txt")
name="chronotallyware_${version}_$(dpkg --print-architecture).deb"
deb="$build/package-a/packages/$name"
[ -f "$deb" ] || fail "no $deb"
# Reproducible: two trees in other folders, built at other times, give the
# same bytes.
cmp "$deb" "$build/package-b/packages/$name" || fail "two package builds differ"

# hrmain runs without the Qt Wayland plugins (through XWayland): only
# recommended.
[ "$(dpkg-deb -f "$deb" Recommends)" = "xdg-utils, qt6-wayland" ] ||
  fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Dependencies found from the binaries, not a hand list.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libwayland-client0 libsystemd0; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *qt6-wayland* ]] || fail "Depends names qt6-wayland: $depends"

dpkg-deb -x "$deb" "$root/tree"
usr="$root/tree/usr"

# Every time stamp is the last commit's.
epoch=$(git -C "$(dirname "$package_script")" log -1 --format=%ct 2>/dev/null || true)
if [ -n "$epoch" ]; then
  newer=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{print $4" "$5}' | sort -u)
  [ "$newer" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ] ||
    fail "time stamps other than the last commit's: $newer"
fi

# Debian's hardening on every program and library. Branch protection is not
# asked: this release's C start-up files carry no CET marking, so no program
# linked here can have it.
programs=("$usr"/bin/* "$usr"/libexec/chronotallyware/*)
if ! hardening-check --nocfprotection "${programs[@]}" >"$root/hardening.log" 2>&1; then
  fail "hardening-check: $(cat "$root/hardening.log")"
fi

# The licence: MIT, in the DEP-5 copyright file with the JSON library's
# notice, and in the AppStream data.
copyright="$usr/share/doc/chronotallyware/copyright"
head -1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the DEP-5 format"
grep -qx "License: Expat" "$copyright" || fail "the copyright file names no MIT licence"
grep -q "Niels Lohmann" "$copyright" || fail "the copyright file lacks the nlohmann-json notice"
grep -qF "$(sed -n 5p "$(dirname "$package_script")/../LICENSE")" "$copyright" ||
  fail "the copyright file does not hold the licence of LICENSE"
for file in bin/hrlog bin/hrdos bin/hrreport bin/hrdb libexec/chronotallyware/hrmain \
  share/chronotallyware/help/index.html share/applications/chronotallyware.desktop \
  share/chronotallyware/translations/chronotallyware_de.qm \
  share/icons/hicolor/scalable/apps/chronotallyware.svg \
  share/man/man1/hrlog.1.gz share/man/man1/hrdos.1.gz share/man/man1/hrreport.1.gz share/man/man1/hrdb.1.gz \
  share/man/man7/chronotallyware.7.gz \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/metadata.json \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/extension.js \
  share/gnome-shell/extensions/chronotallyware-module@chronotallyware.org/metadata.json \
  share/gnome-shell/extensions/chronotallyware-module@chronotallyware.org/extension.js \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/schemas/gschemas.compiled \
  share/gnome-shell/extensions/chronotallyware-module@chronotallyware.org/schemas/gschemas.compiled \
  share/gnome-shell/extensions/chronotallyware@chronotallyware.org/locale/de/LC_MESSAGES/chronotallyware-gnome-shell.mo \
  share/gnome-shell/extensions/chronotallyware-module@chronotallyware.org/locale/fr/LC_MESSAGES/chronotallyware-gnome-shell.mo \
  share/bash-completion/completions/hrlog share/bash-completion/completions/hrdos \
  share/bash-completion/completions/hrreport share/bash-completion/completions/hrdb \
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
# Each program the package puts on PATH is one that the metadata provides.
for program in "$usr"/bin/*; do
  grep -q "<binary>$(basename "$program")</binary>" "$metainfo" ||
    fail "metainfo does not provide $(basename "$program")"
done
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo without the licence"
for language in de fr es; do
  grep -q "<summary xml:lang=\"$language\">" "$metainfo" || fail "metainfo without a $language summary"
done
grep -q "<launchable type=\"desktop-id\">chronotallyware.desktop<" "$metainfo" ||
  fail "metainfo does not name the desktop entry"
appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$root/appstream.log")"

if command -v lintian >/dev/null; then
  lintian -I --tag-display-limit 0 --show-overrides "$deb" >"$root/lintian.log" 2>&1 || true
  if grep -qE '^(E|W):' "$root/lintian.log"; then
    fail "lintian: $(grep -E '^(E|W):' "$root/lintian.log")"
  fi
  # Each override is used: none stands for a tag that no longer comes.
  if grep -q "unused-override" "$root/lintian.log"; then
    fail "lintian: $(grep "unused-override" "$root/lintian.log")"
  fi
  grep -q "^O: .*package-contains-documentation-outside-usr-share-doc" "$root/lintian.log" ||
    fail "the help book's override was not applied: $(cat "$root/lintian.log")"
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed"
else
  echo "lintian not installed: skipped"
fi

bash "$install_test" "$cmake" "$build" "$help_source" "$deb"
