#!/usr/bin/env bash
# Runs a command on a virtual X display of its own under a window manager,
# so that its windows get real frames and title bars.
set -euo pipefail

work=$(mktemp -d)
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number well above those that desktops and other test runs
# usually take, so that no other server or window manager shares it.
for _ in $(seq 20); do
  display=$((200 + RANDOM % 800))
  [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$xvfb" 2>/dev/null && break
  xvfb=""
done
[ -n "${xvfb:-}" ] || { echo "no virtual display could be started" >&2; exit 1; }
export DISPLAY=":$display"

HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# The window manager is running once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

# Sanitizer builds: what the xcb platform's libraries keep is not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/xcb_leaks.supp"
QT_QPA_PLATFORM=xcb "$@" || { cat "$work/wm.log" >&2; exit 1; }
