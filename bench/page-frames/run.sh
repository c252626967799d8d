#!/usr/bin/env bash
# Frame pacing of the page's two animated pieces in Chromium: the intro and the sky background,
# each on its harness page. Prints the 95th-percentile frame time and the tasks over 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../../page"
npx vite build --logLevel error --config tests/browser/pages/intro.vite.config.ts >/dev/null
npx vite build --logLevel error --config tests/browser/pages/sky.vite.config.ts >/dev/null
node ../bench/page-frames/measure.mjs
