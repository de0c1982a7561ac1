#!/usr/bin/env bash
# The real Hamster on a bus and a data folder of its own: facts added
# through its command line (categories, tags, descriptions, one over
# midnight, one running), its database imported while its service runs,
# and the summary per project equal to the totals of Hamster's own export.
# Usage: hamster_test.sh HRDB HRREPORT PYTHON3 NEED_TOOLS
set -euo pipefail
hrdb=$1 hrreport=$2 python=$3
# shellcheck source=../support/need_tools.sh
source "$4"
need_tools hamster Xvfb dbus-run-session gdbus
service=/usr/libexec/hamster/hamster-service
[ -x "$service" ] || need_tools hamster-service

# Inside a session bus of its own, which starts what it starts in the
# test's home: the script runs itself there.
if [ -z "${HR_HAMSTER_WORK:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p -m 0700 "$work/run"
  HR_HAMSTER_WORK=$work TZ=Europe/Berlin LC_ALL=C.UTF-8 HOME=$work XDG_DATA_HOME=$work/data \
    XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run NO_AT_BRIDGE=1 \
    dbus-run-session -- bash "$0" "$@"
  exit
fi
work=$HR_HAMSTER_WORK
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }


# Its command line needs a display even to add a fact.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
"$service" >"$work/service.log" 2>&1 &
pids+=($!)
has_owner() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.gnome.Hamster | grep -q true
}
wait_for has_owner || fail "hamster-service did not start"
db=$work/data/hamster/hamster.db
wait_for test -s "$db" || fail "hamster-service made no database"

hamster_add() { hamster start "$@" >>"$work/cli.log" 2>&1 || fail "hamster start $*"; }
hamster_add "Design@Work,, mockups for the start page #ui #web 2026-12-14 09:00 - 2026-12-14 11:15"
hamster_add "Design@Work 2026-12-15 14:00 - 2026-12-15 14:45"
hamster_add "Release@Ops,, the night deploy #deploy 2026-12-15 23:10 - 2026-12-16 01:40"
hamster_add "Lunch 2026-12-16 12:00 - 2026-12-16 12:30"
hamster_add "Support@Work,, a call #phone -5"

# Hamster's own totals per project, from its export (a "hamster day"
# starts at 05:00, so the range reaches past the last day).
hamster export tsv 2026-12-13 2026-12-17 >"$work/hamster.tsv" 2>>"$work/cli.log" ||
  fail "hamster export"
"$hrdb" import --from=hamster --into="$work/a.hrd" >"$work/import.txt" ||
  fail "import: $(cat "$work/import.txt")"
grep -q "imported 5 intervals" "$work/import.txt" || fail "$(cat "$work/import.txt")"
"$hrreport" --type=summary --format=json --from=2026-12-01 --to=2026-12-31 \
  --db "$work/a.hrd" >"$work/ours.json"
"$python" - "$work/hamster.tsv" "$work/ours.json" <<'PY' || fail "totals differ"
import csv, json, sys
theirs = {}
with open(sys.argv[1], newline="") as f:
    for row in csv.DictReader(f, delimiter="\t"):
        project = row["activity"] if row["category"] == "Unsorted" else \
            row["category"] + "/" + row["activity"]
        theirs[project] = theirs.get(project, 0) + round(float(row["duration minutes"]) * 60)
ours = {p["project"]: p["seconds"] for p in json.load(open(sys.argv[2]))["projects"]
        if p["seconds"]}
print("hamster:", sorted(theirs.items()))
print("hrdb:   ", sorted(ours.items()))
sys.exit(theirs != ours or len(theirs) != 3)
PY
# What Hamster holds beside the time: descriptions and tags in the
# comment, the running fact running.
"$hrdb" export --to=csv "$work/a.hrd" >"$work/a.csv"
grep -q '"Work/Design","mockups for the start page #ui #web"' "$work/a.csv" || fail "$(cat "$work/a.csv")"
grep -q '"Ops/Release","the night deploy #deploy"' "$work/a.csv" || fail "$(cat "$work/a.csv")"
tail -n 1 "$work/a.csv" | grep -q ',,,"Work/Support","a call #phone"' || fail "$(cat "$work/a.csv")"
# Hamster goes on working on its database: read-only means no lock left.
hamster stop >>"$work/cli.log" 2>&1 || fail "hamster stop after the import"
echo "PASS"
