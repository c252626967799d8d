#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus in the repository.
#   tests/fuzz/run.sh [seconds per target] [target...]
# New inputs go to build/fuzz/corpus/<target> (not the repository); a failing input is kept in
# build/fuzz/findings/. Prints, per target, the executions reached and the corpus size.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
shift || true
bin=build/fuzz/tests/fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_command_line fuzz_json fuzz_install_dir fuzz_bridge_message fuzz_commands
           fuzz_registry_names)
fi

mkdir -p build/fuzz/findings
failed=()
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  log=build/fuzz/$target.log
  mkdir -p "$work"
  # Leaks are real faults here too, but the fakes' detached threads are joined at exit only.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix=build/fuzz/findings/"$target"- \
      "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$target")
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-22s %-6s %12s executions  %6s corpus inputs\n' "$target" "$status" "${runs:-?}" \
    "$(find "$work" -type f | wc -l)"
  if [ "$status" = FAILED ]; then tail -40 "$log"; fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs in build/fuzz/findings/)"
  exit 1
fi
