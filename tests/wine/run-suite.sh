#!/usr/bin/env bash
# `make test-windows`: the tests of the Windows build (the core suites, the Win32 backend, the
# handover with the NSIS stand-in) under Wine, in a fresh prefix that is removed afterwards.
# Arguments after the build folder go to ctest (the Makefile leaves the e2e label to test-e2e).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/windows}
shift || true
source tests/wine/wine_env.sh

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-wine-XXXXXX")
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wine_prefix_ready

# One at a time: the suites share the prefix's registry.
ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"
