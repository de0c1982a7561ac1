#!/usr/bin/env bash
# A storm of title changes on a real desktop: while one X client retitles
# its window without pause, or 4,000 windows in turn, the running main
# program (its window watch on) answers every hrlog command within a
# second, and its memory stays put.
#   title_storm_test.sh <directory of hrlog, hrmain and hrreport> <storming client> [seconds [kB]]
# (how long a command may take, 1 s, and how much the program may grow,
# 64 MB, unless a slower build says more)
# Exits 77 (skipped) when Xvfb, openbox or xdotool are missing.
set -u
bin=$(cd "$1" && pwd)
client=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
limit=${3:-1}
growth=${4:-65536}

# shellcheck source=../../support/desktop.sh
source "$(dirname "$0")/../../support/desktop.sh"
need_tools Xvfb openbox xdotool

fail() {
  echo "FAILED: $*"
  [ -f "$work/hrmain.log" ] && cat "$work/hrmain.log"
  exit 1
}

start_x_desktop

mkdir -p "$work/config/chronotallyware" "$work/run" "$work/cwd"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" TZ=UTC0
unset CHRONOTALLYWARE_SHOW_MINIMIZED
cd "$work/cwd" || fail "no working directory"
printf '[Options]\nEnableAppPunch=YES\nWarnIfActive=NO\n' >"$work/config/chronotallyware/HRLOG.INI"
# Sanitizer builds: freed memory waits in a quarantine of 256 MB by
# default, which would hide what the program itself keeps.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4"

"$bin/hrlog" >"$work/hrmain.log" 2>&1 || fail "hrlog"
wait_for xdotool search --name '^Chronotallyware$' || fail "no main window"
# The first of the program's windows so titled that names its process.
main=
for window in $(xdotool search --name '^Chronotallyware$'); do
  main=$(xdotool getwindowpid "$window" 2>/dev/null) && break
done
[ -n "$main" ] || fail "the main window names no process"
pids+=("$main")
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$main/status"; }
before=$(rss)

# Each case: a storming client of its own, the commands all through its
# storm, then the client ended. The storms outlast the commands by far, so
# a slow, loaded machine still runs every command inside them.
cases=(
  "one window|create s;title s Storm start;map s|storm s 600"
  "4,000 windows in turn|crowd c 4000|crowdstorm c 600"
)
count=0
for case in "${cases[@]}"; do
  IFS='|' read -r name setup storm <<<"$case"
  rm -f "$work/storm.in" "$work/storm.out"
  mkfifo "$work/storm.in"
  "$client" <"$work/storm.in" >"$work/storm.out" 2>&1 &
  stormer=$!
  pids+=($stormer)
  exec 4>"$work/storm.in"
  IFS=';' read -ra lines <<<"$setup"
  printf '%s\n' "${lines[@]}" "$storm" >&4
  setups=${#lines[@]}
  started() { [ "$(grep -c '^ok$' "$work/storm.out")" -ge "$setups" ]; }
  wait_seconds=60 wait_for started || { cat "$work/storm.out"; fail "$name: the storming client did not start"; }

  # Commands all through the storm, each answered within the limit.
  end=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$end" ]; do
    if [ $((count % 2)) = 0 ]; then command=Alpha; else command=-out; fi
    timeout "$limit" "$bin/hrlog" "$command" ||
      fail "$name: hrlog $command took $limit s or more during the storm"
    count=$((count + 1))
  done
  # Still storming: no answer to the storm yet, and a title it set.
  [ "$(grep -c '^ok$' "$work/storm.out")" = "$setups" ] || { cat "$work/storm.out"; fail "$name: the storming client stopped"; }
  xdotool search --name '^Storm [0-9]+$' >/dev/null || fail "$name: no storm ran"
  after=$(rss)
  [ $((after - before)) -lt "$growth" ] || fail "$name: memory grew from $before kB to $after kB"
  echo "$name: $count commands answered so far; memory $before kB, then $after kB"
  exec 4>&-
  kill "$stormer"
  wait "$stormer" 2>/dev/null
done

ins=$("$bin/hrreport" --db "$work/data/chronotallyware/DEFAULT.HRD" --type detailed --format csv | grep -c '^"Alpha",In,')
[ "$ins" = $(((count + 1) / 2)) ] || fail "$count commands, $ins punches in"
echo "$count commands answered during the storms"
