#!/usr/bin/env bash
# The Wayland idle source against a real compositor: a headless Sway run as
# an unprivileged user with its own runtime directory. With no input the
# idle notification fires after the source's second; a pointer motion
# through Sway's seat command is input, and the source says so.
#   wayland_idle_test.sh <away_idle_probe>
# Exits 77 (skipped) when sway or setpriv is missing.
set -u
probe=$(readlink -f "$1")

# shellcheck source=../support/need_tools.sh
source "$(dirname "$0")/../support/need_tools.sh"
need_tools sway swaymsg setpriv

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  cat "$work/probe.log" "$work/sway.log" 2>/dev/null | tail -30
  exit 1
}

# Sway refuses to run as root: everything runs as nobody.
user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
mkdir -p "$work/run" "$work/home"
chown 65534:65534 "$work/run" "$work/home" 2>/dev/null
chmod 700 "$work/run"
cp "$probe" "$work/probe" && chmod 755 "$work/probe"
printf 'xwayland disable\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
# exec: started in the background, the process id is the program's own.
as_user() {
  exec env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/run" PATH="$PATH" "$@"
}
if [ "$(id -u)" = 0 ]; then run=("${user[@]}"); else run=(); fi

(as_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${run[@]}" sway -c "$work/sway.conf") >"$work/sway.log" 2>&1 &
pids+=($!)
wait_for test -S "$work/run/wayland-1" || fail "Sway did not start"
swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -1)
wait_for test -S "$swaysock" || fail "no Sway socket"

(as_user WAYLAND_DISPLAY=wayland-1 "${run[@]}" "$work/probe" wayland 20) >"$work/probe.log" 2>&1 &
pids+=($!)
wait_for grep -q '^source: ' "$work/probe.log" || fail "the probe did not start"
grep -q '^source: Wayland' "$work/probe.log" || fail "no idle protocol"
wait_for grep -q '^idle$' "$work/probe.log" || fail "no idle after a second without input"
grep -q '^active$' "$work/probe.log" && fail "active before any input"
(as_user SWAYSOCK="$swaysock" "${run[@]}" swaymsg seat seat0 cursor move 5 5) >/dev/null ||
  fail "swaymsg"
wait_for grep -q '^active$' "$work/probe.log" || fail "the input was not seen"
cat "$work/probe.log"
