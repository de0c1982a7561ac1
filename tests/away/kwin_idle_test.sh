#!/usr/bin/env bash
# The Wayland idle source on ext_idle_notifier_v1, against a headless KWin:
# idle after the source's second without input. (KWin offers its fake
# input to no ordinary client, so the return is tested under Sway.) The
# installed kwin_wayland carries a
# file capability that a container may refuse to run; a copy without it
# runs (under its own file name, which KWin needs).
#   kwin_idle_test.sh <away_idle_probe>
# Exits 77 (skipped) when kwin_wayland or dbus-run-session is missing.
set -u
probe=$(readlink -f "$1")

# shellcheck source=../support/need_tools.sh
source "$(dirname "$0")/../support/need_tools.sh"
need_tools kwin_wayland dbus-run-session

work=$(mktemp -d)
mkdir -p "$work/bin" "$work/run" "$work/home"
chmod 700 "$work/run"
pids=()
cleanup() {
  [ -s "$work/kwin.pid" ] && kill "$(cat "$work/kwin.pid")" 2>/dev/null
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  tail -20 "$work/probe.log" "$work/kwin.log" 2>/dev/null
  exit 1
}
wait_seconds=15

cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
unset WAYLAND_DISPLAY DISPLAY
dbus-run-session -- bash -c 'echo $$ >"$0/kwin.pid"; exec "$0/bin/kwin_wayland" --virtual \
  --socket away-kwin --width 1280 --height 800' "$work" >"$work/kwin.log" 2>&1 &
pids+=($!)
wait_for test -S "$work/run/away-kwin" || fail "KWin did not start"
export WAYLAND_DISPLAY=away-kwin

"$probe" wayland 20 >"$work/probe.log" 2>&1 &
pids+=($!)
wait_for grep -q '^source: ' "$work/probe.log" || fail "the probe did not start"
grep -q '^source: Wayland$' "$work/probe.log" || fail "not on ext_idle_notifier_v1"
wait_for grep -q '^idle$' "$work/probe.log" || fail "no idle after a second without input"
sleep 0.5
grep -q '^active$' "$work/probe.log" && fail "active without any input"
cat "$work/probe.log"
