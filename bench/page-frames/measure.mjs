// Plays the page's animated pieces in headless Chromium and records, in the page itself, the time
// between animation frames and every task that held the main thread for more than 50 ms. The intro
// and the tour are measured on the built setup page (page/dist, preview mode) as they are mounted
// for real, from the moment each starts to move; the sky on its harness page.
// Run from page/ (bench/page-frames/run.sh builds the pages first).
import { availableParallelism, loadavg } from 'node:os';
import { playEachTarget } from './targets.mjs';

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

await playEachTarget({
  prepare: (page) => page.addInitScript(recordFrames),
  measure: async (page, target) => {
    const from = await page.evaluate(() => performance.now());
    await page.waitForTimeout(target.seconds * 1000);
    const log = await page.evaluate(() => globalThis.__frameLog);
    const measured = (entries) => entries.filter(({ at }) => at >= from).map(({ ms }) => ms);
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
  },
});
