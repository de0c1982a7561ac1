#!/usr/bin/env bash
# Every manual page formats without a warning, with groff and with man, has
# a dated .TH line, and names every option its program's --help lists.
# Usage: man_pages_test.sh PROGRAM PAGE [PROGRAM PAGE]... (PROGRAM "-" for
# a page of no program)
set -euo pipefail

status=0
while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  name=$(basename "$page")
  warnings=$(LC_ALL=C.UTF-8 groff -man -z -ww -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: groff on $name: $warnings" >&2
    status=1
  fi
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "FAIL: man -l on $name: $warnings" >&2
      status=1
    fi
  fi
  if ! grep -qE '^\.TH [A-Z0-9]+ [0-9] "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$page"; then
    echo "FAIL: $name: no dated .TH line: $(grep '^\.TH' "$page")" >&2
    status=1
  fi
  [ "$program" = - ] && continue
  # The page's words with its escapes taken out: \- is a hyphen, \fB a font.
  text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
  # The options --help lists: the words starting with a hyphen at the start
  # of its option lines.
  options=$("$program" --help | sed -n 's/^ \{1,\}\(-[^ ].*\)/\1/p' |
    sed -e 's/  .*//' | tr ',' '\n' | sed -e 's/^ *//' -e 's/[ =].*//' | grep '^-')
  if [ -z "$options" ]; then
    echo "FAIL: $program --help lists no options" >&2
    status=1
  fi
  for option in $options; do
    if ! grep -qE -- "(^|[^a-z-])${option}([^a-z-]|$)" <<<"$text"; then
      echo "FAIL: $name does not name $option, which $(basename "$program") --help lists" >&2
      status=1
    fi
  done
done
exit $status
