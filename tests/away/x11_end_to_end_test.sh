#!/usr/bin/env bash
# Away detection on a real X server: hrmain punched in to Alpha, a
# threshold of 3 seconds in the settings file, no input for longer, then
# input through xdotool brings the user back and the Away dialog appears.
# Each of its three answers, one after the other, writes what it says.
# Then the screensaver of a session bus of the test's own locks while the
# mouse keeps moving: the lock counts, the same lock from a client that
# does not own the screensaver's name does not. Last, logind on a private
# system bus sleeps: the delay inhibitor goes before the sleep, comes back
# after it, and the sleep counts.
#   x11_end_to_end_test.sh <directory of hrlog, hrmain and hrreport> <bus_peer>
# Exits 77 (skipped) when Xvfb, openbox, xdotool or dbus-daemon is missing.
set -u
bus_config=$(cd "$(dirname "$0")/../support" && pwd)/system_bus.conf
bin=$(cd "$1" && pwd)
peer=$(readlink -f "$2")

# shellcheck source=../support/desktop.sh
source "$(dirname "$0")/../support/desktop.sh"
need_tools Xvfb openbox xdotool dbus-daemon

fail() {
  echo "FAILED: $*"
  [ -f "$work/hrmain.log" ] && cat "$work/hrmain.log"
  records
  exit 1
}

start_x_desktop

mkdir -p "$work/config/chronotallyware" "$work/run" "$work/cwd"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" TZ=UTC0 LC_ALL=C
# Idle from X, the lock and the sleep from the test's buses.
dbus-daemon --session --nofork --address="unix:path=$work/session_bus" >/dev/null 2>&1 &
pids+=($!)
sed "s|@LISTEN@|unix:path=$work/system_bus|" "$bus_config" >"$work/system.conf"
dbus-daemon --nofork --config-file="$work/system.conf" >/dev/null 2>&1 &
pids+=($!)
wait_for test -S "$work/session_bus" || fail "no session bus"
wait_for test -S "$work/system_bus" || fail "no system bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session_bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
unset CHRONOTALLYWARE_SHOW_MINIMIZED WAYLAND_DISPLAY
printf '[Options]\nAwayAfterSeconds=3\nAwayOnLock=YES\nAwayOnSleep=YES\n' \
  >"$work/config/chronotallyware/HRLOG.INI"
cd "$work/cwd" || fail "no working directory"
printf 'Alpha\n' >DEFAULT.HRP

records() {
  "$bin/hrreport" --db "$work/data/chronotallyware/DEFAULT.HRD" --type detailed --format csv --from 01/01/70 --to 12/31/37 \
    2>/dev/null | grep '^"Alpha"'
}
# The punches as "In Out In", oldest first.
kinds() { records | cut -d, -f2 | grep -E '^(In|Out)$' | tr '\n' ' ' | sed 's/ $//'; }
has_kinds() { [ "$(kinds)" = "$1" ]; }

xdotool mousemove 10 10
"$bin/hrlog" Alpha >"$work/hrmain.log" 2>&1 || fail "hrlog Alpha"
wait_for xdotool search --name '^Chronotallyware$' || fail "no main window"
window=$(xdotool search --name '^Chronotallyware$' | head -1)
pids+=("$(xdotool getwindowpid "$window")")
wait_for has_kinds "In" || fail "hrlog did not punch in"

away_dialog() { xdotool search --name '^Away$'; }
# No input for longer than the threshold, then input: the dialog.
away_and_back() {
  sleep 5
  away_dialog >/dev/null && fail "the dialog came before the return"
  xdotool mousemove 200 200 mousemove 210 210
  wait_for away_dialog || fail "no Away dialog after the return"
  dialog=$(away_dialog | head -1)
  # Keys go through XTEST to the focused window, as typed keys do.
  wait_for xdotool windowactivate --sync "$dialog" || fail "the dialog took no focus"
}

# Escape is Keep: nothing written.
away_and_back
xdotool key Escape
wait_for sh -c "! xdotool search --name '^Away\$'" || fail "Escape left the dialog open"
sleep 0.5
has_kinds "In" || fail "Keep wrote something"
echo "Keep wrote nothing"

# Punch Out at the first moment away: the last input, Escape's key.
last_input=$(date +%s)
away_and_back
xdotool key alt+o
wait_for has_kinds "In Out" || fail "Punch Out wrote no punch out"
echo "Punch Out at the first moment away punched out"

"$bin/hrlog" Alpha >>"$work/hrmain.log" 2>&1 || fail "hrlog Alpha again"
wait_for has_kinds "In Out In" || fail "no punch in again"
away_and_back
xdotool key alt+i
wait_for has_kinds "In Out In Out In" || fail "Punch Out and In Again wrote $(kinds)"
echo "Punch Out and In Again punched out and in"

# The mouse moves every half second for that many seconds: the X idle time
# stays below the threshold.
wiggle() {
  for _ in $(seq $(($1 * 2))); do
    xdotool mousemove_relative 1 1
    sleep 0.5
  done
}
"$peer" spoof || fail "the spoofed lock was not sent"
wiggle 5
away_dialog >/dev/null && fail "a lock from a client that does not own the name counted"
echo "a lock from a client that does not own the screensaver's name did not count"

lock_at=$(date +%s)
"$peer" screensaver 5 &
pids+=($!)
wiggle 7
wait_for away_dialog || fail "no Away dialog after the unlock"
dialog=$(away_dialog | head -1)
wait_for xdotool windowactivate --sync "$dialog" || fail "the dialog took no focus"
xdotool key alt+o
wait_for has_kinds "In Out In Out In Out" || fail "Punch Out after the lock wrote $(kinds)"
echo "the screensaver's lock counted, input while locked or not"

# logind comes after hrmain started: hrmain takes its delay lock once it
# sees the name owned, lets it go at the sleep, and takes a new one after.
"$bin/hrlog" Alpha >>"$work/hrmain.log" 2>&1 || fail "hrlog Alpha after the lock"
wait_for has_kinds "In Out In Out In Out In" || fail "no punch in after the lock"
sleep_at=$(date +%s)
"$peer" logind 5 >"$work/logind.log" 2>&1 &
pids+=($!)
wiggle 8
grep -q '^released$' "$work/logind.log" || fail "the delay inhibitor was kept over the sleep"
grep -q '^inhibitors 2$' "$work/logind.log" || fail "no new inhibitor after the sleep: $(cat "$work/logind.log")"
wait_for away_dialog || fail "no Away dialog after the resume"
dialog=$(away_dialog | head -1)
wait_for xdotool windowactivate --sync "$dialog" || fail "the dialog took no focus"
xdotool key alt+o
wait_for has_kinds "In Out In Out In Out In Out" || fail "Punch Out after the sleep wrote $(kinds)"
echo "logind's sleep counted, its delay inhibitor let go before it"

# The punch times in seconds, oldest first.
times=()
while IFS=, read -r _ kind day clock _; do
  case "$kind" in In | Out) times+=("$(date -u -d "$day $clock" +%s)") ;; esac
done < <("$bin/hrreport" --db "$work/data/chronotallyware/DEFAULT.HRD" --type detailed --format csv --clock 24 \
  --from 01/01/70 --to 12/31/37 | grep '^"Alpha"')
[ "${#times[@]}" = 8 ] || fail "eight punch times expected: ${times[*]}"
# Round two: out at the last input, not at the return five seconds later.
[ $((times[1] - last_input)) -ge -1 ] && [ $((times[1] - last_input)) -le 1 ] ||
  fail "punched out at ${times[1]}, the last input was at $last_input"
# Round three: the input came before the punch in, so the away time begins
# at the punch in
# (as the main loop saw it, within its one-second tick); the new punch in is at the return.
[ $((times[3] - times[2])) -ge 0 ] && [ $((times[3] - times[2])) -le 1 ] || fail "punched out at ${times[3]}, in at ${times[2]}"
[ $((times[4] - times[3])) -ge 4 ] || fail "punched in again at ${times[4]}, not at the return"
# The lock: out at the moment it began, half a second after the peer started.
[ $((times[5] - lock_at)) -ge 0 ] && [ $((times[5] - lock_at)) -le 2 ] ||
  fail "punched out at ${times[5]}, the screen locked at about $lock_at"
# The sleep: out at its first report, once the delay lock was taken.
[ $((times[7] - sleep_at)) -ge 0 ] && [ $((times[7] - sleep_at)) -le 2 ] ||
  fail "punched out at ${times[7]}, the machine slept at about $sleep_at"
echo "the punch times are the first moments away and the return"
