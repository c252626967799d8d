#!/usr/bin/env bash
# Runs one program of the Windows build under Wine on a private X display of its own, so that
# its windows are real windows; passes the program's exit code on.
set -uo pipefail
here=$(dirname "$0")
source "$here/../lib/private_display.sh"
start_private_display 1920x1080 || exit 1
trap 'kill "$private_display_pid" 2>/dev/null' EXIT
bash "$here/../wine/run-under-wine.sh" "$@"
