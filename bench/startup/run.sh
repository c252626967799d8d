#!/usr/bin/env bash
# Start-up figures of the Linux setup with the real page, under a private Xvfb with openbox:
#   - time from process start until the window is shown (the page's setup_ready shows it),
#   - the setup's own memory (resident set of its process, without the web view's helpers),
#   - time to serve the largest embedded file from memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/linux}
exe=$build/NyxolLauncherSetup
serve=$build/bench/startup/bench_page_serve
rounds=${ROUNDS:-3}

"$serve"

work=$(mktemp -d)
cleanup() {
  [ -n "${setup_pid:-}" ] && kill -9 "$setup_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${private_display_pid:-}" ] && kill "$private_display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source tests/lib/private_display.sh
start_private_display 1920x1080
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done

for round in $(seq "$rounds"); do
  mkdir -p "$work/$round"/{config,data,tmp}
  start=$(date +%s%N)
  HOME="$work/$round" XDG_CONFIG_HOME="$work/$round/config" XDG_DATA_HOME="$work/$round/data" \
    TMPDIR="$work/$round/tmp" "$exe" &
  setup_pid=$!
  # Polled rather than --sync: windows coming and going during start-up make --sync fail.
  until xdotool search --onlyvisible --pid "$setup_pid" --name '^NyxolLauncher$' >/dev/null 2>&1; do
    sleep 0.01
  done
  shown=$(date +%s%N)
  sleep 1  # let the intro settle before reading memory
  rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$setup_pid/status")
  helpers_kb=0
  for child in $(pgrep -P "$setup_pid" || true); do
    helpers_kb=$((helpers_kb + $(awk '/^VmRSS:/ {print $2}' "/proc/$child/status" 2>/dev/null || echo 0)))
  done
  printf 'round %d: start to setup_ready %d ms, setup RSS %d MiB (web view helpers %d MiB)\n' \
    "$round" $(((shown - start) / 1000000)) $((rss_kb / 1024)) $((helpers_kb / 1024))
  kill -9 "$setup_pid"; wait "$setup_pid" 2>/dev/null || true
  setup_pid=""
done
