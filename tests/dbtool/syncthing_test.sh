#!/usr/bin/env bash
# Several machines for real: two Syncthing instances on loopback keep one
# folder in step, each "machine" punching into its own file with hrdos.
# After they sync, a folder report on either equals the report of the
# merged file; a conflict copy made by writing one file on both sides is
# named by hrdb check, left out of folder reports and taken back by hrdb
# merge with nothing counted twice.
# Usage: syncthing_test.sh HRDOS HRDB HRREPORT PYTHON3 NEED_TOOLS
set -euo pipefail
hrdos=$(realpath "$1") hrdb=$2 hrreport=$3 python=$4
source "$5"
need_tools syncthing curl

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*/syncthing.log; do echo "--- $log"; tail -20 "$log" || true; done
  exit 1
}
export TZ=UTC LC_ALL=C.UTF-8 HOME=$work XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run STNOUPGRADE=1 STNODEFAULTFOLDER=1
unset windir
mkdir -m 0700 "$work/run"

free_port() {
  "$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# One instance: its home, GUI (REST) port, sync port and API key.
declare -A gui sync key id
start_instance() {
  local name=$1 home=$work/$1
  gui[$name]=$(free_port) sync[$name]=$(free_port) key[$name]=key-$name-$RANDOM$RANDOM
  mkdir -p "$home/hours"
  syncthing generate --home="$home" --no-default-folder --skip-port-probing >/dev/null 2>&1
  # Loopback only from the first start: no discovery, relays, NAT or reports.
  "$python" - "$home/config.xml" "${sync[$name]}" <<'PY'
import sys, xml.etree.ElementTree as ET
path, port = sys.argv[1], sys.argv[2]
tree = ET.parse(path)
options = tree.getroot().find("options")
for tag, value in [("listenAddress", "tcp://127.0.0.1:" + port), ("globalAnnounceEnabled", "false"),
                   ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"),
                   ("natEnabled", "false"), ("urAccepted", "-1"), ("crashReportingEnabled", "false"),
                   ("startBrowser", "false")]:
    for old in options.findall(tag):
        options.remove(old)
    ET.SubElement(options, tag).text = value
tree.write(path)
PY
  syncthing serve --home="$home" --no-browser --no-restart --no-default-folder \
    --gui-address="127.0.0.1:${gui[$name]}" --gui-apikey="${key[$name]}" \
    --logfile="$home/syncthing.log" >/dev/null 2>&1 &
  pids+=($!)
}
rest() {  # rest NAME METHOD PATH [JSON]
  curl -sf -X "$2" -H "X-API-Key: ${key[$1]}" ${4:+-H "Content-Type: application/json" -d "$4"} \
    "http://127.0.0.1:${gui[$1]}$3"
}
json_field() { "$python" -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

start_instance laptop
start_instance desktop
wait_seconds=30
for m in laptop desktop; do
  wait_for rest "$m" GET /rest/system/ping || fail "$m's Syncthing did not start"
  id[$m]=$(rest "$m" GET /rest/system/status | json_field myID)
done
configure() {  # configure NAME OTHER
  rest "$1" POST /rest/config/devices "{\"deviceID\":\"${id[$2]}\",\"name\":\"$2\",
    \"addresses\":[\"tcp://127.0.0.1:${sync[$2]}\"]}" >/dev/null || fail "device on $1"
  rest "$1" POST /rest/config/folders "{\"id\":\"hours\",\"label\":\"hours\",
    \"path\":\"$work/$1/hours\",\"rescanIntervalS\":3600,\"fsWatcherEnabled\":false,
    \"devices\":[{\"deviceID\":\"${id[$1]}\"},{\"deviceID\":\"${id[$2]}\"}]}" >/dev/null ||
    fail "folder on $1"
}
configure laptop desktop
configure desktop laptop

# Both folders hold the same files with the same bytes (conflict copies
# included); each side rescans until they do.
in_step() {
  local m
  for m in laptop desktop; do rest "$m" POST "/rest/db/scan?folder=hours" >/dev/null || return 1; done
  diff -r "$work/laptop/hours" "$work/desktop/hours" >/dev/null || return 1
  for m in laptop desktop; do
    [ "$(rest "$m" GET "/rest/db/completion?device=${id[$([ $m = laptop ] && echo desktop || echo laptop)]}&folder=hours" |
      json_field completion)" = 100 ] || return 1
  done
}
punch() {  # punch MACHINE FILE ARG
  (cd "$work/$1" && "$hrdos" -db "hours/$2" "$3" >/dev/null) || fail "hrdos $3 on $1"
}

# hrdos punches into a named file that exists.
: >"$work/laptop/hours/laptop.hrd"
: >"$work/desktop/hours/desktop.hrd"
# One person, one machine at a time.
punch laptop laptop.hrd Design
sleep 1
punch laptop laptop.hrd -out
punch desktop desktop.hrd Support
sleep 1
punch desktop desktop.hrd -out
punch laptop laptop.hrd Review
sleep 1
punch laptop laptop.hrd -out
wait_seconds=60
wait_for in_step || fail "the folders did not come in step"

report() {  # report DB... : every kind and format over a fixed range
  local kind format
  for kind in detailed summary daily; do
    for format in text csv json; do
      "$hrreport" --db "$@" --type=$kind --format=$format --from=2000-01-01 --to=2037-12-31 ||
        fail "hrreport --db $* --type=$kind --format=$format"
    done
  done
}
"$hrdb" merge "$work/laptop/hours/laptop.hrd" "$work/laptop/hours/desktop.hrd" \
  --into="$work/merged.hrd" >"$work/merge.out" 2>&1 || fail "hrdb merge: $(cat "$work/merge.out")"
report "$work/merged.hrd" >"$work/merged.txt"
for m in laptop desktop; do
  report "$work/$m/hours" >"$work/$m.txt"
  cmp -s "$work/merged.txt" "$work/$m.txt" || {
    diff "$work/merged.txt" "$work/$m.txt" || true
    fail "the folder report on $m differs from the merged file's"
  }
done

# A conflict: with the devices paused, both sides punch into laptop.hrd.
for m in laptop desktop; do rest "$m" POST /rest/system/pause >/dev/null || fail "pause $m"; done
punch laptop laptop.hrd Lunch
punch laptop laptop.hrd -out
sleep 1
punch desktop laptop.hrd Call
punch desktop laptop.hrd -out
# Each side takes in its own change before they meet again.
for m in laptop desktop; do rest "$m" POST "/rest/db/scan?folder=hours" >/dev/null || fail "scan $m"; done
for m in laptop desktop; do rest "$m" POST /rest/system/resume >/dev/null || fail "resume $m"; done
conflict_seen() {
  in_step && compgen -G "$work/laptop/hours/laptop.sync-conflict-*.hrd" >/dev/null
}
wait_for conflict_seen || fail "no conflict copy came"
copy=$(compgen -G "$work/laptop/hours/laptop.sync-conflict-*.hrd" | head -1)

out=$("$hrdb" check "$work/laptop/hours/laptop.hrd" || true)
grep -qF "conflict copy: $copy" <<<"$out" || grep -qF "conflict copy: $(basename "$copy")" <<<"$out" ||
  fail "hrdb check does not name the conflict copy: $out"
# The folder report leaves the copy out: it equals the report of the two
# files alone.
report "$work/laptop/hours/laptop.hrd" "$work/laptop/hours/desktop.hrd" >"$work/two.txt"
report "$work/laptop/hours" >"$work/folder.txt"
cmp -s "$work/two.txt" "$work/folder.txt" || fail "the folder report counts the conflict copy"

# Merged back: every session of both sides once, the shared ones not twice.
"$hrdb" merge "$work/laptop/hours/laptop.hrd" "$copy" --into="$work/laptop/hours/laptop.hrd" \
  >"$work/merge.out" || fail "hrdb merge of the conflict copy: $(cat "$work/merge.out")"
grep -q "duplicate sessions kept once" "$work/merge.out" || fail "merge output: $(cat "$work/merge.out")"
rm "$copy"
sessions() {
  "$hrreport" --db "$1" --type=detailed --format=json --from=2000-01-01 --to=2037-12-31 |
    "$python" -c 'import json,sys; print("\n".join(sorted(s["project"]+" "+s["start"] for s in json.load(sys.stdin))))'
}
projects=$(sessions "$work/laptop/hours/laptop.hrd" | cut -d' ' -f1 | tr '\n' ' ')
[ "$projects" = "Call Design Lunch Review " ] || fail "merged sessions: $projects"
[ "$(sessions "$work/laptop/hours/laptop.hrd" | sort | uniq -d)" = "" ] || fail "a session counted twice"
echo "PASS"
