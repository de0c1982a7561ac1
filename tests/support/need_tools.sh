# Sourced by the system test scripts. need_tools TOOL... exits 77
# (skipped) when a tool is missing on a developer's machine; in CI
# every tool is installed, so a missing one fails. wait_for is their
# bounded wait.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      if [ "${CI:-}" = true ]; then echo "FAILED: $tool is not installed"; exit 1; fi
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}


# Runs "$@" until it succeeds, for at most wait_seconds (10 unless the
# script sets it) however long each try takes.
wait_for() {
  local until=$((SECONDS + ${wait_seconds:-10}))
  while [ "$SECONDS" -lt "$until" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
