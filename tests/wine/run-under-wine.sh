#!/usr/bin/env bash
# Runs one program of the Windows build under Wine and passes its exit code on; the cross build
# names this script as its CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs Windows tests through it.
# The prefix is $WINEPREFIX (run-suite.sh makes a fresh one per run), or a per-user one here.
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/nyxol-wine-$(id -u)}
wine_prefix_ready
exec "$WINE" "$@"
