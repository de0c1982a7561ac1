# Sourced by the system test scripts. need_tools TOOL... exits 77
# (skipped) when a tool is missing on a developer's machine; in CI
# every tool is installed, so a missing one fails.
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

