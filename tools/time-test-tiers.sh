#!/usr/bin/env bash
# What the gate costs: runs `make test`'s tiers one after another, as `make test` does, and prints
# each one's wall time (a tier that builds a tree pays for that build; later tiers reuse it).
#   tools/time-test-tiers.sh [--keep-going] [make variables...]     for example: JOBS=2 CI=1
# Stops at the first tier that fails, like `make test`, unless --keep-going; the times so far are
# printed either way, and the exit code says whether every tier passed.
set -uo pipefail
cd "$(dirname "$0")/.."

keep_going=false
if [ "${1:-}" = "--keep-going" ]; then
  keep_going=true
  shift
fi
tiers=(bootstrap test-format test-layers test-host test-tsan test-windows test-page test-browser
       test-e2e test-fuzz test-repro)
report=()
failed=0
total_start=$SECONDS
for tier in "${tiers[@]}"; do
  start=$SECONDS
  if make "$tier" "$@"; then outcome=passed; else outcome=FAILED; failed=1; fi
  report+=("$(printf '%-13s %5d s  %s' "$tier" $((SECONDS - start)) "$outcome")")
  if ((failed)) && ! $keep_going; then break; fi
done
printf '%s\n' "" "wall time per tier:" "${report[@]}" \
  "$(printf '%-13s %5d s' total $((SECONDS - total_start)))"
exit $failed
