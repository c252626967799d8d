#!/usr/bin/env bash
# `make test-windows`: every test of the Windows build (the core suites, the Win32 backend, the
# handover with the NSIS stand-in) under Wine, in a fresh prefix that is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/windows}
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
ctest --test-dir "$build" --output-on-failure --timeout 600
