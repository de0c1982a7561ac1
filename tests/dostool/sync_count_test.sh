#!/usr/bin/env bash
# Each punch command of an existing database flushes it once: a punch in,
# a switch (its punch out and punch in together) and a punch out each make
# one fdatasync, whatever the file holds.
# Usage: sync_count_test.sh HRDOS NEED_TOOLS
set -euo pipefail
hrdos=$1
source "$2"
need_tools strace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TZ=UTC
mkdir -m 0700 "$work/run"
unset windir
cd "$work"
: >db.hrd
"$hrdos" -db db.hrd Start >/dev/null  # the first punch also writes the header

syncs() {
  strace -f -qq -e trace=fsync,fdatasync,sync,syncfs,sync_file_range,msync -o trace \
    "$hrdos" -db db.hrd "$1" >/dev/null
  grep -c -E '^[0-9]+ +(fsync|fdatasync|sync|syncfs|sync_file_range|msync)\(' trace || true
}
for command in -out Alpha Beta Beta -out; do
  n=$(syncs "$command")
  [ "$n" = 1 ] || { echo "FAIL: hrdos $command flushed $n times"; cat trace; exit 1; }
done
echo "PASS"
