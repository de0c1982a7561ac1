#!/usr/bin/env bash
# The Sessions window worked as a user works it, on an X server with a
# window manager: hrlog starts the main program on a database holding
# Alpha on last week's Tuesday 9:00-12:00; the keyboard opens Database ›
# Edit Sessions... and last week, a click selects the bar, Split... cuts
# it at a typed 10:30 and OK writes it, as hrdb sessions reads; Ctrl+Z
# gives back the file byte for byte. Then the bar's end is dragged with
# the mouse, OK writes the longer session, and Ctrl+Z gives the bytes back
# again.
#   sessions_end_to_end_test.sh <directory of hrlog, hrmain and hrdb> <bar_finder>
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -u
bin=$(cd "$1" && pwd)
finder=$(readlink -f "$2")

# shellcheck source=../../support/desktop.sh
source "$(dirname "$0")/../../support/desktop.sh"
need_tools Xvfb openbox xdotool

fail() {
  echo "FAILED: $*"
  [ -f "$work/hrmain.log" ] && cat "$work/hrmain.log"
  [ -f "$database" ] && "$bin/hrdb" sessions "$database"
  exit 1
}

start_x_desktop

data="$work/data/chronotallyware"
database="$data/DEFAULT.HRD"
mkdir -p "$work/config" "$work/run" "$work/cwd" "$work/state" "$data"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" \
  XDG_STATE_HOME="$work/state" TZ=UTC0 LC_ALL=C
unset CHRONOTALLYWARE_SHOW_MINIMIZED WAYLAND_DISPLAY
cd "$work/cwd" || fail "no working directory"

# Last week, so that the session lies in the past whatever today is.
monday=$(date -d "today -$(($(date +%u) - 1)) days" +%F)
day=$(date -d "$monday -6 days" +%F)
printf 'start,end,project,comment\n%sT09:00:00,%sT12:00:00,Alpha,\n' "$day" "$day" >"$work/hours.csv"
"$bin/hrdb" import --from=csv "$work/hours.csv" --into="$database" >/dev/null ||
  fail "the database could not be prepared"
printf 'Alpha\n' >"$data/DEFAULT.HRP"

sessions() { "$bin/hrdb" sessions "$database"; }
has_sessions() { [ "$(sessions)" = "$1" ]; }
line() { printf '%s %s:00  %s %s:00  %s  Alpha' "$day" "$1" "$day" "$2" "$3"; }
has_sessions "$(line 09:00 12:00 3:00:00)" || fail "the prepared sessions: $(sessions)"

# Keys go to the window X has focused: each key waits until the window
# meant has it, or a dialog's keys would reach the window it blocks.
has_focus() { xdotool windowactivate --sync "$1" && [ "$(xdotool getactivewindow)" = "$1" ]; }
# The shown window of that name that is not $2.
shown() { xdotool search --onlyvisible --name "$1" | grep -vx "${2:-none}" | head -1; }
is_shown() { [ -n "$(shown "$@")" ]; }

"$bin/hrlog" >"$work/hrmain.log" 2>&1 || fail "hrlog"
wait_for is_shown '^Chronotallyware$' || fail "no main window"
main=$(shown '^Chronotallyware$')
pids+=("$(xdotool getwindowpid "$main")")
wait_for has_focus "$main" || fail "the main window took no focus"

# Database (Alt+T), Edit Sessions... (S), then Pre&vious week.
xdotool key alt+t s
wait_for is_shown '^Sessions$' || fail "Edit Sessions... opened nothing"
window=$(shown '^Sessions$')
wait_for has_focus "$window" || fail "the Sessions window took no focus"
xdotool key alt+v

bar() { "$finder" Alpha; }
wait_for bar || fail "no bar of Alpha on last week's strip"
read -r x y w h < <(bar)
xdotool mousemove $((x + w / 4)) $((y + h / 2)) click 1

# The preview: a message box of the window's caption.
confirm() {
  wait_for is_shown '^Sessions$' "$window" || fail "$1 was not previewed"
  wait_for has_focus "$(shown '^Sessions$' "$window")" || fail "the preview took no focus"
  xdotool key Return
}

# S&plit..., Split &at: 10:30, OK, and OK to the preview.
cp "$database" "$work/before.hrd"
xdotool key alt+p
wait_for is_shown '^Split Session$' || fail "Split... opened no dialog"
wait_for has_focus "$(shown '^Split Session$')" || fail "the Split dialog took no focus"
xdotool key alt+a ctrl+a
xdotool type --delay 20 10:30
xdotool key Return
confirm "the split"
wait_for has_sessions "$(line 09:00 10:30 1:30:00)
$(line 10:30 12:00 1:30:00)" || fail "the split was not written as typed"
cmp -s "$database" "$work/before.hrd" && fail "the split left the bytes as they were"
echo "Split... at a typed time wrote the two parts"

wait_for has_focus "$window" || fail "the Sessions window took no focus back"
xdotool key ctrl+z
wait_for cmp -s "$database" "$work/before.hrd" || fail "Ctrl+Z did not give back the file's bytes"
echo "Ctrl+Z gave back the file byte for byte"

# The bar's end taken at its last pixels and dragged about an hour later
# (the bar is three hours wide), in small moves as a hand makes them.
wait_for bar || fail "no bar of Alpha after the undo"
read -r x y w h < <(bar)
edge=$((x + w - 1)) middle=$((y + h / 2))
xdotool mousemove "$edge" "$middle" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((edge + w / 3 * step / 6)) "$middle"
done
xdotool mouseup 1
confirm "the drag"
ends_later() {
  local s
  s=$(sessions)
  [ "$(printf '%s\n' "$s" | wc -l)" = 1 ] || return 1
  read -r from_day from to_day to _ <<<"$s"
  [ "$from_day $from $to_day" = "$day 09:00:00 $day" ] && [[ "$to" > 12:30 ]] && [[ "$to" < 13:30 ]]
}
wait_for ends_later || fail "the dragged end was not written: $(sessions)"
echo "the end dragged an hour later was written: $(sessions)"

wait_for has_focus "$window" || fail "the Sessions window took no focus back"
xdotool key ctrl+z
wait_for cmp -s "$database" "$work/before.hrd" || fail "Ctrl+Z did not take the drag back"
echo "Ctrl+Z took the drag back byte for byte"
