#!/usr/bin/env bash
# Frame pacing of the page's animated pieces in Chromium: the intro and the tour on the built page
# (page/dist, built by `make bench`'s dependencies), the sky background on its harness page.
# Prints the 95th-percentile frame time and the tasks over 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../../page"
for harness in sky; do
  config="tests/browser/pages/$harness.vite.config.ts"
  if [ -f "$config" ]; then
    npx vite build --logLevel error --config "$config" >/dev/null
  else
    echo "$harness: no harness page to measure ($config)"
  fi
done
node ../bench/page-frames/measure.mjs
