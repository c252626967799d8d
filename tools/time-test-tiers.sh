#!/usr/bin/env bash
# What the gate costs: runs `make test`'s tiers one after another, as `make test` does, and prints
# each one's wall time (a tier that builds a tree pays for that build; later tiers reuse it).
#   tools/time-test-tiers.sh [make variables...]     for example: JOBS=2 CI=1
# Stops at the first tier that fails, like `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."

tiers=(bootstrap test-format test-layers test-host test-tsan test-windows test-page test-browser
       test-e2e test-fuzz test-repro)
report=()
total_start=$SECONDS
for tier in "${tiers[@]}"; do
  start=$SECONDS
  make "$tier" "$@"
  report+=("$(printf '%-13s %5d s' "$tier" $((SECONDS - start)))")
done
printf '%s\n' "" "wall time per tier:" "${report[@]}" \
  "$(printf '%-13s %5d s' total $((SECONDS - total_start)))"
