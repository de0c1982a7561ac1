#!/usr/bin/env bash
# Each make target installs only its own groups of packages and builds the
# tests only when it runs them; every package sits in one group.
# Usage: make_targets_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make -n prints the commands a target would run without running them.
check() {
  local target=$1 groups=$2 tests=${3:-} commands
  commands=$(make -n "$target" BUILD=build-make-targets-test)
  grep -qx "scripts/bootstrap $groups" <<<"$commands" ||
    fail "make $target does not install just '$groups':"$'\n'"$commands"
  [ -z "$tests" ] || grep -q -- "-DHR_BUILD_TESTS=$tests " <<<"$commands" ||
    fail "make $target does not configure with HR_BUILD_TESTS=$tests"
}
check run programs OFF
check install programs OFF
# The package has a build tree of its own, never with tests.
check package package
check test tests ON

programs=$(scripts/bootstrap --list programs)
package=$(scripts/bootstrap --list package)
tests=$(scripts/bootstrap --list tests)
# What the programs need comes first in every larger group, so it can only
# be listed once; what the tests add must not reach the programs.
only_tests=$(comm -13 <(sort <<<"$package") <(sort <<<"$tests"))
for p in $only_tests; do
  grep -qx "$p" <<<"$programs" && fail "$p is in both programs and tests"
done
for p in xvfb openbox clang lintian libgtest-dev libbenchmark-dev; do
  grep -qx "$p" <<<"$only_tests" || fail "$p is not in the tests group"
  grep -qx "$p" <<<"$programs" && fail "$p would be installed by make run"
done
dups=$(sed -e 's/#.*//' scripts/bootstrap | sed -n '/^[a-z]*=($/,/^)$/p' | grep -v '[=()]' |
  tr ' ' '\n' | grep . | sort | uniq -d)
[ -z "$dups" ] || fail "listed in more than one group: $dups"
[ -z "$(scripts/bootstrap --list programs tests | sort | uniq -d)" ] || fail "--list repeats a package"
scripts/bootstrap nonsense 2>/dev/null && fail "an unknown group was taken"
echo "make targets: ok"
