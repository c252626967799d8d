#!/usr/bin/env bash
# `make bench`: the setup measured beside its references, in one table (bench/sidebyside), on a
# private Xvfb with openbox so that windows show and are managed as on a desktop. Arguments go to
# the runner (--rounds N, --only startup,pagestart,install,cpu,size,weight,frames,serve,payload,
# --markdown). bench/README.md says what each figure measures.
set -euo pipefail
cd "$(dirname "$0")/.."

cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${private_display_pid:-}" ] && kill "$private_display_pid" 2>/dev/null || true
}
trap cleanup EXIT

source tests/lib/private_display.sh
start_private_display 1920x1080
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done

# The renderer the setup picks for itself, set for both sides so that they paint alike.
export WEBKIT_DISABLE_DMABUF_RENDERER=1
# A session bus of its own, as a desktop has: without one, every process that needs the bus
# spawns dbus-launch to find or start one, which costs each side differently. What the bus and
# the services it starts say goes to a log; the runner's own messages stay on the terminal.
mkdir -p build/bench
exec 3>&2
PYTHONDONTWRITEBYTECODE=1 dbus-run-session -- bash -c 'exec python3 bench/sidebyside "$@" 2>&3' \
  runner "$@" 2>build/bench/session-bus.log
