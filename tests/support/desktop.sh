# Sourced by the system tests that run the programs on a desktop of their
# own: a work folder, the processes to end (newest first) with it, an X
# server with a window manager, and need_tools.sh with its bounded wait.
# A script defines fail() before it calls start_x_desktop.

# shellcheck source=need_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/need_tools.sh"

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    # The main program is no child of ours: wait until its close steps
    # have written the settings.
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb on a display number of its own and openbox on it; DISPLAY names it.
start_x_desktop() {
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  # On this X server whatever the caller's environment chose: a main program
  # started offscreen would find no window, fail the script before its
  # process is known, and outlive it.
  export QT_QPA_PLATFORM=xcb
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
}
