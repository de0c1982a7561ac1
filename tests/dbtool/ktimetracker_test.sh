#!/usr/bin/env bash
# The real KTimeTracker, offscreen, on a bus and a data folder of its own:
# a task tree and time booked through its D-Bus interface, a timer left
# running, its file imported while it runs, and the totals per task path
# equal to KTimeTracker's own. Then a file written as its format is documented
# (a zone, a description, floating time over midnight), opened by
# KTimeTracker: its history of the days gives each task the time the
# import gives it. (Its task totals are kept in the tasks, not summed
# from the events, so a written file is compared by its history.)
# Usage: ktimetracker_test.sh HRDB HRREPORT PYTHON3 NEED_TOOLS
set -euo pipefail
hrdb=$1 hrreport=$2 python=$3
# shellcheck source=../support/need_tools.sh
source "$4"
need_tools ktimetracker dbus-run-session gdbus

if [ -z "${HR_KTT_WORK:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p -m 0700 "$work/run"
  HR_KTT_WORK=$work TZ=Europe/Berlin LC_ALL=C.UTF-8 HOME=$work XDG_DATA_HOME=$work/data \
    XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen \
    dbus-run-session -- bash "$0" "$@"
  exit
fi
work=$HR_KTT_WORK
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ics=$work/data/ktimetracker/ktimetracker.ics

call() {
  local method=$1
  shift
  gdbus call --session --dest org.kde.ktimetracker --object-path /KTimeTracker \
    --method "org.kde.ktimetracker.ktimetracker.$method" "$@"
}
running() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.kde.ktimetracker | grep -q true
}
start_ktimetracker() {
  ktimetracker >>"$work/ktimetracker.log" 2>&1 &
  pid=$!
  wait_for running || fail "ktimetracker did not start"
}
stop_ktimetracker() {
  call saveAll >/dev/null
  kill "$pid"
  wait "$pid" || true
  pid=
}
# GVariant strings: single quotes, a name's own quotes escaped.
quoted() { printf "'%s'" "${1//\'/\\\'}"; }
task_id() { call taskIdsFromName "$(quoted "$1")" | grep -o "'[^']*'" | head -n 1 | tr -d "'"; }

# Each task's path and its total in minutes, as KTimeTracker counts them.
totals() {
  local path name id
  for path in "$@"; do
    name=${path##*/}
    id=$(task_id "$name")
    [ -n "$id" ] || fail "KTimeTracker knows no task '$name'"
    printf '%s\t%s\n' "$path" "$(call totalMinutesForTaskId "$(quoted "$id")" | tr -dc 0-9)"
  done
}
# Our totals per path; with "below", a path counts the time of the tasks
# below it as KTimeTracker's totals do.
compare() {
  "$hrdb" import --from=ktimetracker --into="$work/$1.hrd" >"$work/import.txt" ||
    fail "import: $(cat "$work/import.txt")"
  "$hrreport" --type=summary --format=json --from=2026-01-01 --to=2026-12-31 \
    --db "$work/$1.hrd" >"$work/$1.json"
  "$python" - "$work/$1.tsv" "$work/$1.json" "${2:-}" <<'PY' || fail "$1: totals differ"
import json, sys
theirs = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[1]))
theirs = {path: int(minutes) for path, minutes in theirs.items()}
projects = json.load(open(sys.argv[2]))["projects"]
below = sys.argv[3] == "below"
ours = {path: sum(p["seconds"] for p in projects
                  if p["project"] == path or below and p["project"].startswith(path + "/")) // 60
        for path in theirs}
print("ktimetracker:", sorted(theirs.items()))
print("hrdb:        ", sorted(ours.items()))
sys.exit(theirs != ours or not any(theirs.values()))
PY
}

# 1. A history made with KTimeTracker itself.
start_ktimetracker
call addTask "'Site'" >/dev/null
call addSubTask "$(quoted "CSS, fonts")" "$(quoted "$(task_id Site)")" >/dev/null
call addSubTask "'Print'" "$(quoted "$(task_id "CSS, fonts")")" >/dev/null
call addTask "'Support'" >/dev/null
book() { [ "$(call bookTime "$(quoted "$(task_id "$1")")" "'$2'" "$3" | tr -dc 0-9)" = 0 ] ||
  fail "bookTime $*"; }
book Site 2026-12-14 90
book "CSS, fonts" 2026-12-15 120
book Print 2026-12-16 45
book Support 2026-12-17 30
# Running now, so after the range of the totals: its minutes are still 0.
call startTimerForTaskName "'Support'" | grep -q true || fail "startTimerForTaskName"
call saveAll >/dev/null
totals Site "Site/CSS, fonts" "Site/CSS, fonts/Print" Support >"$work/made.tsv"
compare made below  # while it runs
"$hrdb" export --to=csv "$work/made.hrd" | tail -n 1 | grep -q '^[^,]*,,,"Support",' ||
  fail "the running timer did not come in running"
stop_ktimetracker

# 2. A file written to the documented format, opened by KTimeTracker.
cat >"$ics" <<'ICS'
BEGIN:VCALENDAR
PRODID:-//K Desktop Environment//NONSGML libkcal 4.3//EN
VERSION:2.0
BEGIN:VTIMEZONE
TZID:America/New_York
BEGIN:STANDARD
DTSTART:19701101T020000
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700308T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VTODO
UID:task-home
SUMMARY:Home
END:VTODO
BEGIN:VTODO
UID:task-garden
SUMMARY:Garden
RELATED-TO:task-home
END:VTODO
BEGIN:VEVENT
UID:event-1
SUMMARY:Garden
CATEGORIES:KTimeTracker
RELATED-TO:task-garden
DESCRIPTION:the hedge\, at last
DTSTART;TZID=America/New_York:20261214T090000
DTEND;TZID=America/New_York:20261214T111500
X-KDE-ktimetracker-duration:8100
END:VEVENT
BEGIN:VEVENT
UID:event-2
SUMMARY:Home
CATEGORIES:KTimeTracker
RELATED-TO:task-home
DTSTART:20261216T233000
DTEND:20261217T001000
X-KDE-ktimetracker-duration:2400
END:VEVENT
END:VCALENDAR
ICS
start_ktimetracker
call exportCSVFile "$(quoted "$work/history.csv")" "'2026-12-01'" "'2026-12-31'" 1 false true \
  "','" "'\"'" >/dev/null
kill "$pid"
wait "$pid" || true
pid=
# Minutes per task over the days: "Home->Garden",0:00,...,2:15,...
"$python" - "$work/history.csv" >"$work/written.tsv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1])))
for row in rows[1:]:
    minutes = sum(int(h) * 60 + int(m) for h, m in (cell.split(":") for cell in row[1:]))
    print(row[0].replace("->", "/") + "\t" + str(minutes))
PY
compare written
"$hrdb" export --to=csv "$work/written.hrd" >"$work/written.csv"
grep -q '^2026-12-14T15:00:00+01:00,2026-12-14T17:15:00+01:00,8100,"Home/Garden","the hedge, at last"' \
  "$work/written.csv" || fail "$(cat "$work/written.csv")"
grep -q '^2026-12-16T23:30:00+01:00,2026-12-17T00:10:00+01:00,2400,"Home",""' \
  "$work/written.csv" || fail "$(cat "$work/written.csv")"
echo "PASS"
