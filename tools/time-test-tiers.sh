#!/usr/bin/env bash
# The gate (`make test`): every tier of the test suite, and each one's wall time.
#   tools/time-test-tiers.sh [--keep-going] [make variables...]     for example: JOBS=2 CI=1
#
# What the tiers need is built once, in this order: the packages and the page, then the Linux and
# the Windows trees side by side. The tiers then run in two lanes at once, each lane one tier after
# another:
#   - the windowed lane: the tiers that drive real windows and wait for them (the host's suites, the
#     whole-system tier, the Windows build under Wine), at the ordinary priority;
#   - the busy lane: the tiers that mostly compute (Vitest, Chromium on a held clock, the
#     ThreadSanitizer and fuzz builds, the second build of the commit), at a lower priority, so that
#     the windowed lane's processes get the cores first when both want them.
# Every tier writes into build/gate/<tier>.log, which is printed whole when the tier ends: the
# output of a failing tier reads on its own. Stops starting tiers at the first failure, unless
# --keep-going; the times so far are printed either way, and the exit code says whether every tier
# passed.
set -uo pipefail
cd "$(dirname "$0")/.."

keep_going=false
if [ "${1:-}" = "--keep-going" ]; then
  keep_going=true
  shift
fi
variables=("$@")

logs=build/gate
rm -rf "$logs"
mkdir -p "$logs"
failed_mark=$logs/failed
gate_start=$SECONDS

# Prerequisites every lane has already made: no tier builds them again (`make -o`).
built=()

# Runs one tier: `make <tier>` with its output in its log, printed whole at the end, and one line
# of its time in the report. Returns make's status.
tier() {
  local name=$1 priority=${2:-0} start=$SECONDS status
  if [ -e "$failed_mark" ] && ! $keep_going; then return 1; fi
  nice -n "$priority" make --no-print-directory "${built[@]}" "$name" "${variables[@]}" \
    >"$logs/$name.log" 2>&1
  status=$?
  local outcome=passed
  ((status == 0)) || { outcome=FAILED; touch "$failed_mark"; }
  local line
  line=$(printf '%-18s %5d s  %-6s  (from %4d s to %4d s)' "$name" $((SECONDS - start)) "$outcome" \
    $((start - gate_start)) $((SECONDS - gate_start)))
  # One block per tier, written at once, so that two lanes never interleave their lines.
  { printf '\n===== %s\n' "$line"; cat "$logs/$name.log"; printf '===== end of %s\n' "$name"; } \
    >"$logs/$name.block"
  cat "$logs/$name.block"
  echo "$line" >>"$logs/report"
  return $status
}

# A lane: its tiers one after another, stopping at a failure unless --keep-going.
lane() {
  local priority=$1
  shift
  for name in "$@"; do
    tier "$name" "$priority" || $keep_going || return 1
  done
}

run_lanes() {  # "<priority> <tier>..." per lane
  local pids=() lane_tiers
  for lane_tiers in "$@"; do
    # shellcheck disable=SC2086
    lane $lane_tiers &
    pids+=($!)
  done
  local status=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}

finish() {
  printf '%s\n' "" "wall time per tier (the last two stages run side by side):"
  cat "$logs/report" 2>/dev/null
  printf '%-18s %5d s\n' total $((SECONDS - gate_start))
  if [ -e "$failed_mark" ]; then
    echo "FAILED: $(grep -c FAILED "$logs/report") tier(s)"
    exit 1
  fi
  echo "every tier passed"
  exit 0
}

lane 0 bootstrap test-format test-layers page || $keep_going || finish
built+=(-o bootstrap -o page)
run_lanes "0 linux" "0 windows" || $keep_going || finish
built+=(-o linux -o windows)
run_lanes "0 test-host test-e2e-linux test-e2e-windows test-windows" \
  "10 test-page test-browser test-tsan test-fuzz test-repro"
finish
