#!/usr/bin/env bash
# Frame pacing of the page's two animated pieces in Chromium: the intro and the sky background,
# each on its harness page. Prints the 95th-percentile frame time and the tasks over 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../../page"
for harness in intro sky; do
  config="tests/browser/pages/$harness.vite.config.ts"
  if [ -f "$config" ]; then
    npx vite build --logLevel error --config "$config" >/dev/null
  else
    echo "$harness: no harness page to measure ($config)"
  fi
done
node ../bench/page-frames/measure.mjs
