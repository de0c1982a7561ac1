#!/usr/bin/env bash
# Every manual page formats without a warning, with groff and with man.
# Usage: man_pages_test.sh PAGE...
set -euo pipefail

status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -z -ww -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: groff on $(basename "$page"): $warnings" >&2
    status=1
  fi
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "FAIL: man -l on $(basename "$page"): $warnings" >&2
      status=1
    fi
  fi
done
exit $status
