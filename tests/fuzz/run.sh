#!/usr/bin/env bash
# Runs the fuzz targets in one of two ways:
#   tests/fuzz/run.sh replay [target...]
#       every input of the committed corpus (tests/fuzz/corpus/<target>) once, and nothing else:
#       the same inputs give the same answer on every run, so `make test` uses this;
#   tests/fuzz/run.sh explore [seconds per target] [target...]
#       coverage-guided exploration from that corpus for a bounded time, from a random seed; new
#       inputs go to build/fuzz/corpus/<target> (not the repository), a failing input is kept in
#       build/fuzz/findings/. Once the fault it shows is mended, the finding joins the committed
#       corpus so that every replay runs it again.
# Prints, per target, the executions and the corpus size.
set -euo pipefail
cd "$(dirname "$0")/../.."

mode="${1:-}"
shift || true
case "$mode" in
  replay) ;;
  explore)
    seconds="${1:-60}"
    shift || true
    ;;
  *)
    echo "usage: tests/fuzz/run.sh replay [target...] | explore [seconds] [target...]" >&2
    exit 2
    ;;
esac

bin=build/fuzz/tests/fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_command_line fuzz_json fuzz_install_dir fuzz_bridge_message fuzz_commands
           fuzz_registry_names)
fi

mkdir -p build/fuzz/findings
failed=()
inputs_total=0
for target in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$target
  log=build/fuzz/$target.log
  # Leaks are real faults here too, but the fakes' detached threads are joined at exit only.
  run=(env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$bin/$target"
       -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/findings/"$target"-)
  if [ "$mode" = replay ]; then
    mapfile -t inputs < <(find "$corpus" -type f | LC_ALL=C sort)
    inputs_total=$((inputs_total + ${#inputs[@]}))
    # Given files rather than folders, libFuzzer runs each once and explores nothing.
    if "${run[@]}" "${inputs[@]}" >"$log" 2>&1; then status=ok; else status=FAILED; fi
    runs=$(grep -c '^Executed ' "$log" || true)
    size=${#inputs[@]}
  else
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    if "${run[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work" "$corpus" >"$log" 2>&1
    then status=ok; else status=FAILED; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    size=$(find "$work" -type f | wc -l)
  fi
  [ "$status" = FAILED ] && failed+=("$target")
  printf '%-22s %-6s %12s executions  %6s corpus inputs\n' "$target" "$status" "${runs:-?}" "$size"
  if [ "$status" = FAILED ]; then tail -40 "$log"; fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs in build/fuzz/findings/)"
  exit 1
fi
if [ "$mode" = replay ]; then echo "fuzz: replayed $inputs_total committed inputs, all passed"; fi
