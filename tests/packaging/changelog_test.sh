#!/usr/bin/env bash
# The package's changelog, as configured, reads with dpkg-parsechangelog; its
# newest entry is this version's, no older than the manual pages, of the
# date the AppStream metadata gives the release, and names every program
# that has a page in section 1.
# Usage: changelog_test.sh CHANGELOG VERSION MAN_DIR METAINFO
set -euo pipefail
changelog=$1 version=$2 man=$3 metainfo=$4

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
field() { dpkg-parsechangelog -l "$changelog" -S "$1"; }
[ "$(field Version)" = "$version" ] || fail "the newest entry is $(field Version), not $version"
pages=$(sed -n 's/^\.TH [A-Z0-9]* [0-9] "\([0-9-]*\)".*/\1/p' "$man"/*.[0-9] | sort | tail -1)
entry=$(date -u -d "@$(field Timestamp)" +%F)
[[ ! $entry < $pages ]] || fail "the newest entry ($entry) is older than the manual pages ($pages)"
release=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "$metainfo")
[ "$release" = "$entry" ] || fail "the metadata dates release $version '$release', the changelog $entry"
changes=$(field Changes)
for page in "$man"/*.1; do
  program=$(basename "$page" .1)
  grep -qw -- "$program" <<<"$changes" || fail "the newest entry does not name $program"
done
exit $status
