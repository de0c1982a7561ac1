#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed launcher
# there, offscreen in a home of its own: it must start the installed main
# program, which punches in. Given a Debian package, unpacks that instead.
# Usage: install_test.sh CMAKE BUILD_DIR HELP_SOURCE_DIR [PACKAGE.deb]
set -euo pipefail

cmake=$1
build=$2
help_source=$3
package=${4:-}
# The symbol lister of the toolchain, from the environment.
nm=${NM:-nm}

root=$(realpath "$(mktemp -d)")
main_pid=
# The programs of this tree still running, found by their files under this
# test's own directory.
running() {
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in
      "$root"/*)
        pid=${exe#/proc/}
        echo "${pid%/exe}"
        ;;
    esac
  done
}
# Whatever failed, none of them stays.
cleanup() {
  for pid in $(running); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ -n "$package" ]; then
  dpkg-deb -x "$package" "$root/unpacked" || fail "dpkg-deb -x failed"
  mv "$root/unpacked/usr" "$root/staging"
elif ! "$cmake" --install "$build" --prefix "$root/staging" >"$root/install.log" 2>&1; then
  cat "$root/install.log" >&2
  fail "cmake --install failed"
fi
# The programs find each other from wherever the tree ends up, a blank in
# its path included.
mv "$root/staging" "$root/some prefix"
prefix=$(realpath "$root/some prefix")

# --- The files ---------------------------------------------------------------

for program in bin/hrlog bin/hrdos bin/hrreport bin/hrdb libexec/chronotallyware/hrmain; do
  [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ] || fail "$program not installed"
done
# The user starts hrlog; hrmain is kept off the search path.
[ ! -e "$prefix/bin/hrmain" ] || fail "hrmain installed to bin/"

# The window watch beside hrmain, exporting exactly the functions of
# hrhook.h, and the one hrmain loads: the installed copy, not the build's.
hook="$prefix/libexec/chronotallyware/libhrhook.so"
[ -f "$hook" ] || fail "libhrhook.so not installed beside hrmain"
exports=$("$nm" -D --defined-only "$hook" | awk '{print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "HOOKDESCRIPTOR HOOKDISPATCH HOOKKEEPABOVE HOOKSEEN INITHOOKSDLL INSTALLFILTER LIBMAIN SHELLFUNC WEP _WEP " ] ||
  fail "libhrhook.so exports: $exports"
# The prefix holds a blank: the path runs to the load address.
loaded=$(ldd "$prefix/libexec/chronotallyware/hrmain" |
  sed -n 's/^[[:space:]]*libhrhook\.so => \(.*\) (0x[0-9a-f]*)$/\1/p')
[ "$loaded" = "$hook" ] || fail "hrmain would load libhrhook.so from '${loaded}'"

# The GNOME Shell extension in both forms, each declaring the shell
# versions it is for.
python3 "$(dirname "$0")/../hook/check_gnome_extensions.py" "$prefix/share/gnome-shell/extensions" ||
  fail "the GNOME Shell extensions are not as each shell loads them"

# Every page of the help book, where the main program looks for it: beside
# libexec/chronotallyware/, in ../../share/chronotallyware/help/.
book="$prefix/libexec/chronotallyware/../../share/chronotallyware/help"
[ -f "$book/index.html" ] || fail "the help book is not where hrmain looks for it"
for page in "$help_source"/*; do
  [ -f "$page" ] || continue
  name=$(basename "$page")
  cmp -s "$page" "$prefix/share/chronotallyware/help/$name" || fail "help page $name not installed"
  # Each language's book whole: its translation of the page, else English.
  for language in "$help_source"/*/; do
    language=$(basename "$language")
    expected="$help_source/$language/$name"
    [ -f "$expected" ] || expected=$page
    cmp -s "$expected" "$prefix/share/chronotallyware/help/$language/$name" ||
      fail "help page $language/$name not installed"
  done
done

icon="$prefix/share/icons/hicolor/scalable/apps/chronotallyware.svg"
[ -s "$icon" ] || fail "icon not installed"
desktop="$prefix/share/applications/chronotallyware.desktop"
[ -f "$desktop" ] || fail "desktop entry not installed"
for line in "Type=Application" "Exec=hrlog" "Icon=chronotallyware" \
  "StartupWMClass=chronotallyware" "GenericName=Time Tracker"; do
  grep -qx "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q "^Keywords=.*time;" "$desktop" || fail "desktop entry without keywords"
# In each language hrmain speaks, so a menu finds it in that language too.
for language in de fr es; do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=" "$desktop" || fail "desktop entry lacks $key[$language]"
  done
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
elif [ "${CI:-}" = true ]; then
  fail "desktop-file-validate is not installed"
fi

# --- The installed programs at work -----------------------------------------

mkdir -p "$root/home" "$root/config" "$root/run" "$root/current"
chmod 700 "$root/run"
work=$(realpath "$root/current")
environment=(
  "HOME=$root/home"
  "XDG_CONFIG_HOME=$root/config"
  "XDG_RUNTIME_DIR=$root/run"
  "TZ=EST5EDT"
  "QT_QPA_PLATFORM=offscreen"
  "LANG=C"
  "PATH=/usr/bin:/bin"
)
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  if [ -n "${!name:-}" ]; then environment+=("$name=${!name}"); fi
done
run() { (cd "$work" && env -i "${environment[@]}" "$@"); }

# Started through a link, as from a bin directory of the user's own.
mkdir -p "$root/home/bin"
ln -s "$prefix/bin/hrlog" "$root/home/bin/hrlog"
run "$root/home/bin/hrlog" Alpha >"$root/hrlog.out" 2>&1 || fail "hrlog ended with $?"
[ ! -s "$root/hrlog.out" ] || fail "hrlog printed: $(cat "$root/hrlog.out")"

# The started program is the installed one: found by its file.
main_program="$prefix/libexec/chronotallyware/hrmain"
for _ in $(seq 300); do
  for exe in /proc/[0-9]*/exe; do
    if [ "$(readlink "$exe" 2>/dev/null)" = "$main_program" ]; then
      main_pid=${exe#/proc/}
      main_pid=${main_pid%/exe}
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$main_pid" ] || fail "the installed hrmain did not start"

# Listening once hrdos refuses; done starting once an empty command is
# answered.
for _ in $(seq 300); do
  if ! run "$prefix/bin/hrdos" -status >"$root/hrdos.out" 2>&1 &&
    grep -q "Chronotallyware is running" "$root/hrdos.out"; then
    break
  fi
  sleep 0.1
done
grep -q "Chronotallyware is running" "$root/hrdos.out" || fail "hrmain does not listen"
run "$prefix/bin/hrlog"

# The running program has the installed watch loaded.
grep -qF "$hook" "/proc/$main_pid/maps" || fail "the running hrmain has not loaded $hook"

# A first start in an empty home makes its files in the data folder.
data="$root/home/.local/share/chronotallyware"
grep -qx "Filename=$data/DEFAULT.HRD" "$root/config/chronotallyware/HRLOG.INI" ||
  fail "the settings do not name $data/DEFAULT.HRD"
# Header: version 0x12, punched in.
[ "$(od -An -tx1 -N2 "$data/DEFAULT.HRD" | tr -d ' ')" = "1201" ] || fail "not punched in"
[ -z "$(ls -A "$work")" ] || fail "files in the current folder: $(ls -A "$work")"

kill -TERM "$main_pid"
for _ in $(seq 300); do
  [ -e "/proc/$main_pid" ] || break
  sleep 0.1
done
[ ! -e "/proc/$main_pid" ] || fail "hrmain still runs after SIGTERM"

run "$prefix/bin/hrdos" -status >"$root/hrdos.out" 2>&1 || fail "hrdos: $(cat "$root/hrdos.out")"
grep -qx "Status: no projects active." "$root/hrdos.out" || fail "hrdos: $(cat "$root/hrdos.out")"
run "$prefix/bin/hrreport" --type detailed --from 01/01/70 >"$root/report.txt" ||
  fail "hrreport ended with $?"
[ "$(grep -cE '^Alpha +(In|Out) ' "$root/report.txt")" = 2 ] ||
  fail "the report does not show Alpha in and out: $(cat "$root/report.txt")"
run "$prefix/bin/hrdb" check >"$root/check.txt" || fail "hrdb check: $(cat "$root/check.txt")"
grep -q ": clean$" "$root/check.txt" || fail "hrdb check: $(cat "$root/check.txt")"

[ -z "$(running)" ] || fail "still running: $(running)"
echo "installed programs work from $prefix"
