#!/usr/bin/env bash
# Round trips between hrdb and the real Timewarrior, each in a throw-away
# TIMEWARRIORDB: a Timewarrior history imported and exported again gives
# Timewarrior's own export; what hrdb exports, entered into Timewarrior,
# comes out of `timew export` as hrdb wrote it; the folder the manual's and
# the help book's examples import is where this Timewarrior keeps its data.
# Usage: timewarrior_test.sh HRDB PYTHON3 REPLAY_SCRIPT MAN_PAGE HELP_PAGE
set -euo pipefail
hrdb=$1 python=$2 replay=$3 man=$4 help=$5

if ! command -v timew >/dev/null; then
  if [ "${CI:-}" = true ]; then echo "FAIL: timew is missing" >&2; exit 1; fi
  echo "SKIP: timew is not installed"; exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=America/New_York LC_ALL=C.UTF-8 HOME=$work XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 "$work/run"

# A fresh Timewarrior folder asks nothing once it holds its configuration.
fresh_timew() {
  export TIMEWARRIORDB=$1
  mkdir -p "$TIMEWARRIORDB/data"
  : >"$TIMEWARRIORDB/timewarrior.cfg"
}
same_json() {
  "$python" -c 'import json,sys; a,b=(json.load(open(p)) for p in sys.argv[1:3]); sys.exit(a!=b)' "$1" "$2" ||
    { echo "FAIL: $3"; diff "$1" "$2" || true; exit 1; }
}
quiet() { "$@" >/dev/null 2>&1; }

# 1. Timewarrior -> hrdb -> Timewarrior JSON.
fresh_timew "$work/tw1"
quiet timew track 2026-11-30T22:00:00Z - 2026-12-01T01:30:00Z Night
quiet timew track 2026-12-01T09:00:00Z - 2026-12-01T10:15:00Z "Two words"
quiet timew annotate @1 'notes "quoted", and more'
quiet timew track 2026-12-02T14:00:00Z - 2026-12-02T14:00:30Z Design
quiet timew start 2026-12-03T08:00:00Z Support
timew export >"$work/theirs.json"
"$hrdb" import --from=timewarrior "$TIMEWARRIORDB" --into="$work/a.hrd" >/dev/null
"$hrdb" export --to=timewarrior "$work/a.hrd" >"$work/ours.json"
same_json "$work/theirs.json" "$work/ours.json" "timew history exported again"
# Its export JSON reads as its data folder does.
"$hrdb" import --from=timewarrior "$work/theirs.json" --into="$work/b.hrd" >/dev/null
cmp "$work/a.hrd" "$work/b.hrd" || { echo "FAIL: export JSON and data folder differ"; exit 1; }

# 2. hrdb -> Timewarrior JSON -> timew -> timew export.
cat >"$work/hours.csv" <<'CSV'
start,end,project,comment
2026-10-25T01:30:00-04:00,2026-10-25T03:00:00-04:00,Late,
2026-11-01T01:30:00-05:00,2026-11-01T02:10:00-05:00,Back hour,the second 01:30
2026-12-05T09:00:00,2026-12-05T17:30:00,Büro,Grüße
2026-12-06T09:00:00,,Open,
CSV
"$hrdb" import --from=csv "$work/hours.csv" --into="$work/c.hrd" >/dev/null
"$hrdb" export --to=timewarrior "$work/c.hrd" >"$work/c.json"
fresh_timew "$work/tw2"
"$python" "$replay" "$work/c.json"
timew export >"$work/c-timew.json"
same_json "$work/c.json" "$work/c-timew.json" "timew reads what hrdb exported"

# 3. The examples' folder, where a Timewarrior without TIMEWARRIORDB writes.
unset TIMEWARRIORDB
quiet timew track 2026-12-07T09:00:00Z - 2026-12-07T10:00:00Z Default <<<yes
for example in "$(sed -n 's/^hrdb import \\-\\-from=timewarrior \([^ ]*\).*/\1/p' "$man" | head -1)" \
  "$(sed -n 's|.*<code>hrdb import --from=timewarrior \([^<]*\)</code>.*|\1|p' "$help")"; do
  folder=${example/#\~/$HOME}
  rm -f "$work/d.hrd"
  "$hrdb" import --from=timewarrior "$folder" --into="$work/d.hrd" >/dev/null 2>&1 ||
    { echo "FAIL: the example's folder '$example' holds no Timewarrior data"; exit 1; }
  [[ $("$hrdb" export --to=csv "$work/d.hrd") == *,\"Default\",* ]] ||
    { echo "FAIL: '$example' gave no interval Default"; exit 1; }
done
echo "PASS"
