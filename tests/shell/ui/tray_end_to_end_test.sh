#!/usr/bin/env bash
# The project popup on a real desktop: an X server, a window manager and a
# tray host of its own. hrlog starts the main program and punches in to
# Alpha; minimized, a right click on its tray icon opens the popup with
# Alpha selected, Enter chooses In, and the database holds the new punch.
#   tray_end_to_end_test.sh <directory of hrlog, hrmain and hrreport> <desktop entry>
# Exits 77 (skipped) when Xvfb, openbox, trayer, xdotool or the X utilities
# are missing.
set -u
bin=$(cd "$1" && pwd)
desktop_entry=$2

# shellcheck source=../../support/desktop.sh
source "$(dirname "$0")/../../support/desktop.sh"
need_tools Xvfb openbox trayer xdotool xprop xwininfo

fail() {
  echo "FAILED: $*"
  [ -f "$work/hrmain.log" ] && cat "$work/hrmain.log"
  exit 1
}

start_x_desktop
# The tray along the top left corner: its first icon sits at about 12,16.
trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel --height 32 \
  --SetDockType true --expand false >/dev/null 2>&1 &
pids+=($!)
wait_for xdotool search --name '^panel$' || fail "the tray host did not start"

mkdir -p "$work/config" "$work/run" "$work/cwd" "$work/data/chronotallyware"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" TZ=UTC0
unset CHRONOTALLYWARE_SHOW_MINIMIZED
cd "$work/cwd" || fail "no working directory"
# A plain-text list, taken in at the start, where a first start looks.
printf 'Alpha\nBeta\n' >"$work/data/chronotallyware/DEFAULT.HRP"
database="$work/data/chronotallyware/DEFAULT.HRD"

"$bin/hrlog" Alpha >"$work/hrmain.log" 2>&1 || fail "hrlog Alpha"
wait_for xdotool search --onlyvisible --name '^Chronotallyware$' || fail "no main window"
window=$(xdotool search --onlyvisible --name '^Chronotallyware$' | head -1)
pids+=("$(xdotool getwindowpid "$window")")

# Docks tie the window to the desktop entry through its class.
wm_class=$(xprop -id "$window" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "chronotallyware", "Chronotallyware"' ] ||
  fail "window class: $wm_class"
grep -qx "StartupWMClass=chronotallyware" "$desktop_entry" ||
  fail "the desktop entry names another window class"

iconic() { xprop -id "$window" WM_STATE | grep -q Iconic; }
minimize() { xdotool windowminimize "$window" && sleep 0.2 && iconic; }
wait_for minimize || fail "the window did not minimize"
# The tray icon and the popup are windows of the program's class titled
# with its name; the icon is the one of the tray's size.
windows() { xwininfo -root -tree | grep '"Chronotallyware": ("chronotallyware" "Chronotallyware")'; }
tray_icon() { windows | grep -q ' 22x30+'; }
popup_id() { windows | grep -v ' 22x30+' | awk '{ print $1 }' | head -1; }
popup() { [ -n "$(popup_id)" ]; }
wait_for tray_icon || fail "no tray icon"

punches_in() {
  [ "$("$bin/hrreport" --db "$database" --type detailed --format csv |
    grep -c '^"Alpha",In,')" = "$1" ]
}
punches_in 1 || fail "hrlog did not punch in"

xdotool mousemove 12 16 click 3
wait_for popup || fail "the right click opened no popup"
# A popup: no taskbar entry of its own, and the program's icon.
xprop -id "$(popup_id)" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
  fail "the popup has a taskbar entry"
xprop -id "$(popup_id)" _NET_WM_ICON | grep -q 'Icon (' || fail "the popup has no icon"
xdotool key Return
wait_for punches_in 2 || fail "In punched nothing"
echo "the popup's In punched in to Alpha"
