#!/usr/bin/env bash
# GNOME's idle monitor against a real headless GNOME Shell, run as an
# unprivileged user in a mount namespace where /run/systemd is empty (so
# the shell takes its path without logind), with a private system bus and
# a session bus of its own. With no input the source's one-second watch
# fires; the monitor's ResetIdletime (open to tests through
# MUTTER_DEBUG_RESET_IDLETIME) stands for input, and the source's
# watch for the user's return fires.
#   gnome_idle_test.sh <away_idle_probe>
# Exits 77 (skipped) when gnome-shell, dbus-run-session, gdbus, setpriv or
# unshare is missing.
set -u
bus_config=$(cd "$(dirname "$0")/../support" && pwd)/system_bus.conf
probe=$(readlink -f "$1")

# shellcheck source=../support/need_tools.sh
source "$(dirname "$0")/../support/need_tools.sh"
need_tools gnome-shell dbus-run-session dbus-daemon gdbus setpriv unshare

work=$(mktemp -d)
chmod 755 "$work"
run="$work/run"
mkdir -p "$run" "$work/home"
pids=()
cleanup() {
  # The shell first (its session bus ends with it), then the system bus.
  for file in "$run/shell.pid" "$run/system.pid"; do
    [ -s "$file" ] || continue
    pid=$(cat "$file")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  tail -30 "$work/probe.log" "$work/shell.log" 2>/dev/null
  exit 1
}
wait_seconds=60

sed "s|@LISTEN@|unix:path=$run/system_bus|" "$bus_config" >"$work/system.conf"
chmod 644 "$work/system.conf"
cp "$probe" "$work/probe" && chmod 755 "$work/probe"

# Inside the namespace, as the unprivileged user where we are root.
cat >"$work/inner.sh" <<'INNER'
set -u
work=$1
run=$work/run
mount -t tmpfs tmpfs /run/systemd 2>/dev/null || true
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
exec "${as_user[@]}" env -i HOME="$work/home" XDG_RUNTIME_DIR="$run" PATH="$PATH" \
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus" MUTTER_DEBUG_RESET_IDLETIME=1 bash -c '
  run=$XDG_RUNTIME_DIR
  dbus-daemon --config-file="$0/system.conf" --fork --print-pid >"$run/system.pid" || exit 1
  exec dbus-run-session -- bash -c "echo \$DBUS_SESSION_BUS_ADDRESS >\"$run/session\"
    echo \$\$ >\"$run/shell.pid\"
    exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 \
      --wayland-display away-test"' "$work"
INNER
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$run" "$work/home"
  namespace=(unshare -m)
else
  namespace=(unshare -rm)
fi
chmod 700 "$run"
"${namespace[@]}" bash "$work/inner.sh" "$work" >"$work/shell.log" 2>&1 &
pids+=($!)
wait_for test -s "$run/session" || fail "no session bus"
session=$(cat "$run/session")
user=()
[ "$(id -u)" = 0 ] && user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
as() { "${user[@]}" env -i PATH="$PATH" DBUS_SESSION_BUS_ADDRESS="$session" "$@"; }
monitor=(--dest org.gnome.Mutter.IdleMonitor --object-path /org/gnome/Mutter/IdleMonitor/Core)
wait_for as gdbus call --session --timeout 2 "${monitor[@]}" --method org.gnome.Mutter.IdleMonitor.GetIdletime ||
  fail "GNOME Shell's idle monitor did not answer"

"${user[@]}" env -i PATH="$PATH" DBUS_SESSION_BUS_ADDRESS="$session" "$work/probe" gnome 30 \
  >"$work/probe.log" 2>&1 &
pids+=($!)
wait_for grep -q '^source: GNOME' "$work/probe.log" || fail "the source did not find the monitor"
wait_for grep -q '^idle$' "$work/probe.log" || fail "no idle after a second without input"
grep -q '^active$' "$work/probe.log" && fail "active before any input"
# Only once the return watch is in place does a reset count.
sleep 0.5
as gdbus call --session --timeout 2 "${monitor[@]}" --method org.gnome.Mutter.IdleMonitor.ResetIdletime \
  >/dev/null || fail "ResetIdletime"
wait_for grep -q '^active$' "$work/probe.log" || fail "the return was not seen"
cat "$work/probe.log"
