// Plays a harness page in headless Chromium and records, in the page itself, the time between
// animation frames and every task that held the main thread for more than 50 ms.
// Run from page/ (bench/page-frames/run.sh builds the harness pages first).
import { existsSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import { resolve } from 'node:path';
import { launchChromium } from '../../page/tests/browser/chromium.mjs';
import { serve } from '../../page/tests/browser/server.mjs';

const viewport = { width: 1040, height: 660 };
const targets = [
  // The intro lasts four seconds from its start, which is its page's start; a little more covers
  // its exit.
  { name: 'intro', root: 'dist-dev/intro', path: '/intro.html', settle: 0, seconds: 4.5 },
  // The sky's hills step at 30 frames per second for as long as the page is open: measured once
  // the page has settled after loading.
  { name: 'background', root: 'dist-dev/sky', path: '/sky.html', settle: 1, seconds: 6 },
];

/** Installed before any page script: a frame-time log and a long-task log. */
function recordFrames() {
  const frames = [];
  const longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longTasks.push({ at: entry.startTime, ms: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
  let last = null;
  const onFrame = (now) => {
    if (last !== null) frames.push({ at: now, ms: now - last });
    last = now;
    requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
  globalThis.__frameLog = { frames, longTasks };
}

function percentile(values, fraction) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
}

// Frame times mean little on a busy machine: say how busy it was.
console.log(`load average ${loadavg()[0].toFixed(1)} on ${availableParallelism()} cores`);

const browser = await launchChromium();

try {
  for (const target of targets) {
    if (!existsSync(resolve(target.root, target.path.slice(1)))) continue;
    const server = await serve(resolve(target.root));
    const context = await browser.newContext({ viewport });
    try {
      const page = await context.newPage();
      await page.addInitScript(recordFrames);
      await page.goto(`${server.origin}${target.path}`);
      await page.waitForTimeout((target.settle + target.seconds) * 1000);
      const log = await page.evaluate(() => globalThis.__frameLog);
      const measured = (entries) => entries.filter(({ at }) => at >= target.settle * 1000).map(({ ms }) => ms);
      const frames = measured(log.frames);
      const longTasks = measured(log.longTasks);
      const mean = frames.reduce((sum, ms) => sum + ms, 0) / frames.length;
      console.log(
        `${target.name.padEnd(11)} frames ${String(frames.length).padStart(4)}` +
          `  mean ${mean.toFixed(1)} ms  p95 ${percentile(frames, 0.95).toFixed(1)} ms` +
          `  worst ${Math.max(...frames).toFixed(1)} ms` +
          `  tasks over 50 ms ${longTasks.length}` +
          (longTasks.length ? ` (longest ${Math.max(...longTasks).toFixed(0)} ms)` : ''),
      );
    } finally {
      await context.close();
      await server.close();
    }
  }
} finally {
  await browser.close();
}
