// Where a frame's time goes: records a Chromium trace while each animated piece plays and splits
// the CPU time between the page's main thread (script, style, layout, paint) and the display
// compositor, which in headless Chromium without a GPU draws every frame in software. Frame times
// alone cannot tell a page that does too much per frame from a machine that cannot draw its layers
// fast enough; these two figures can, and, being CPU time, they move less with the machine's load.
// Run from page/ after bench/page-frames/run.sh has built the pages: node ../bench/page-frames/profile.mjs
import { loadavg } from 'node:os';
import { playEachTarget } from './targets.mjs';

/**
 * The mean, over drawn frames, of the costliest single quad the software compositor drew in each:
 * a few milliseconds means many ordinary layers; ten or more means one window-sized group or
 * backdrop blur being drawn anew every frame, which is worth finding and taking away.
 */
function costliestQuadMs(events, draws) {
  const quads = events.filter((event) => event.ph === 'X' && event.name === 'SoftwareRenderer::DoDrawQuad');
  const costliest = draws.map((draw) =>
    quads
      .filter((quad) => quad.tid === draw.tid && quad.ts >= draw.ts && quad.ts <= draw.ts + draw.dur)
      .reduce((most, quad) => Math.max(most, quad.tdur ?? 0), 0),
  );
  return costliest.reduce((sum, us) => sum + us, 0) / Math.max(1, draws.length) / 1000;
}

/** CPU milliseconds of the trace's complete events that `keep` selects. */
function cpuMs(events, keep) {
  return events.filter((event) => event.ph === 'X' && keep(event)).reduce((sum, event) => sum + (event.tdur ?? 0), 0) / 1000;
}

console.log(`load average ${loadavg()[0].toFixed(1)}`);
await playEachTarget({
  measure: async (page, target, browser) => {
    await browser.startTracing(page, { categories: ['toplevel', 'viz'] });
    await page.waitForTimeout(target.seconds * 1000);
    const { traceEvents: events } = JSON.parse((await browser.stopTracing()).toString());
    const threadNames = new Map(
      events.filter((event) => event.ph === 'M' && event.name === 'thread_name').map((event) => [`${event.pid}:${event.tid}`, event.args.name]),
    );
    const onMainThread = (event) => threadNames.get(`${event.pid}:${event.tid}`) === 'CrRendererMain';
    const drawEvents = events.filter((event) => event.ph === 'X' && event.name === 'Display::DrawAndSwap');
    const draws = drawEvents.length;
    const main = cpuMs(events, (event) => onMainThread(event) && event.name === 'ThreadControllerImpl::RunTask');
    const compositor = cpuMs(events, (event) => event.name === 'Display::DrawAndSwap');
    console.log(
      `${target.name.padEnd(11)} ${draws} frames drawn; CPU per drawn frame: page's main thread` +
        ` ${(main / Math.max(1, draws)).toFixed(1)} ms, display compositor ${(compositor / Math.max(1, draws)).toFixed(1)} ms` +
        ` (its costliest quad ${costliestQuadMs(events, drawEvents).toFixed(1)} ms)`,
    );
  },
});
