#!/usr/bin/env bash
# Runs a command while other programs keep the machine's cores busy, so that a test tier can be
# seen to pass on a loaded machine as it does on a quiet one:
#   tests/e2e/with-cpu-load.sh WORKERS COMMAND [ARGUMENT...]
# WORKERS busy processes (stress-ng's CPU workers) run at the lowest priority for as long as the
# command does; 0 runs the command alone. The command's exit code is the script's.
set -euo pipefail

workers="${1:?usage: with-cpu-load.sh WORKERS COMMAND [ARGUMENT...]}"
shift
if ! [[ "$workers" =~ ^[0-9]+$ ]]; then
  echo "with-cpu-load.sh: WORKERS must be a number, not '$workers'" >&2
  exit 2
fi
if ((workers == 0)); then
  exec "$@"
fi
command -v stress-ng >/dev/null || { echo "with-cpu-load.sh: stress-ng is missing: make bootstrap" >&2; exit 2; }

nice -n 19 stress-ng --cpu "$workers" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT
echo "with-cpu-load.sh: $workers busy workers (stress-ng, pid $load) beside: $*"
"$@"
