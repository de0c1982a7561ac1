#!/usr/bin/env bash
# A display that dies under the running main program (a crash of the X
# server or of the compositor, not a logout): the program still runs its
# close steps before it ends. Punch Out On Exit (set by default) punches
# out, and on X11 the window's place is stored.
#   display_loss_test.sh <directory of hrlog, hrmain and hrreport>
# Exits 77 (skipped) when Xvfb, xdotool, sway, setpriv or python3 are missing.
set -u
bin=$(cd "$1" && pwd)

# shellcheck source=../../support/need_tools.sh
source "$(dirname "$0")/../../support/need_tools.sh"
need_tools Xvfb xdotool sway swaymsg setpriv python3

root=$(mktemp -d)
chmod 755 "$root"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -9 "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $case: $*"
  cat "$work"/*.log 2>/dev/null | tail -30
  exit 1
}

# Compositors refuse to run as root: on Wayland everything runs as nobody.
if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); else as_user=(); fi

# A home of its own for each case, the settings naming no place yet.
new_home() {
  work="$root/$case"
  mkdir -p "$work/home" "$work/config/chronotallyware" "$work/run" "$work/data" "$work/cwd"
  printf '[Options]\nWarnIfActive=NO\n' >"$work/config/chronotallyware/HRLOG.INI"
  chmod 700 "$work/run"
  [ "$(id -u)" = 0 ] && [ "$case" = sway ] && chown -R 65534:65534 "$work"
  env=(HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
       XDG_DATA_HOME="$work/data" TZ=UTC0 PATH="$PATH")
}

x11_start() {
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  display_pid=$!
  pids+=($display_pid)
  wait_for test -s "$work/display" || fail "Xvfb did not start"
  env+=(DISPLAY=":$(cat "$work/display")")
  run=()
}
x11_shown() { env "${env[@]}" xdotool search --name '^Chronotallyware$'; }
# The first of the program's windows so titled that names its process.
x11_pid() {
  local window
  for window in $(env "${env[@]}" xdotool search --name '^Chronotallyware$'); do
    env "${env[@]}" xdotool getwindowpid "$window" 2>/dev/null && return
  done
}
# The window's place is stored on X11.
x11_stored() { grep -q '^X=' "$work/config/chronotallyware/HRLOG.INI" && grep -q '^Y=' "$work/config/chronotallyware/HRLOG.INI"; }

sway_start() {
  printf 'xwayland disable\n' >"$work/sway.conf"
  chmod 644 "$work/sway.conf"
  (exec env -i "${env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway -c "$work/sway.conf") >"$work/sway.log" 2>&1 &
  display_pid=$!
  pids+=($display_pid)
  wait_for test -S "$work/run/wayland-1" || fail "Sway did not start"
  env+=(WAYLAND_DISPLAY=wayland-1)
  run=("${as_user[@]}")
}
sway_tree() {
  local sock
  sock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -n "$sock" ] && env -i "${env[@]}" SWAYSOCK="$sock" "${run[@]}" swaymsg -t get_tree
}
sway_shown() { sway_tree | grep -q '"app_id": "chronotallyware"'; }
# The process Sway names for the program's window.
sway_pid() {
  sway_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "chronotallyware":
        print(node["pid"]); sys.exit()
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
# A Wayland client never learns its place: nothing more to check.
sway_stored() { true; }

for case in x11 sway; do
  new_home
  "${case}_start"
  (cd "$work/cwd" && exec env -i "${env[@]}" "${run[@]}" "$bin/hrlog" Alpha) >"$work/hrlog.log" 2>&1 ||
    fail "hrlog Alpha"
  wait_for "${case}_shown" || fail "the main window does not show"
  main=$("${case}_pid")
  [ -n "$main" ] || fail "no main program"
  pids+=("$main")
  sleep 1  # until its place is known

  kill -9 "$display_pid"
  wait_for bash -c "! kill -0 $main" || fail "the main program outlived its display"
  out=$("$bin/hrreport" --db "$work/data/chronotallyware/DEFAULT.HRD" --type detailed --format csv)
  grep -q '^"Alpha",Out,' <<<"$out" || { echo "$out"; fail "no punch out"; }
  "${case}_stored" || { cat "$work/config/chronotallyware/HRLOG.INI"; fail "the window's place was not stored"; }
  echo "$case: punched out and stored before the end"
done
