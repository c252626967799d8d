#!/usr/bin/env bash
# Starts the Linux setup; without a display it starts one of its own under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build/linux/NyxolLauncherSetup
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "run-setup: no display; starting the setup under Xvfb with openbox" >&2
exec xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'openbox >/dev/null 2>&1 & exec "$0" "$@"' "$exe" "$@"
