// Where a frame's time goes: records a Chromium trace while each animated piece plays and splits
// the CPU time between the page's main thread (script, style, layout, paint) and the display
// compositor, which in headless Chromium without a GPU draws every frame in software. Frame times
// alone cannot tell a page that does too much per frame from a machine that cannot draw its layers
// fast enough; these two figures can, and, being CPU time, they move less with the machine's load.
// Run from page/ after bench/page-frames/run.sh has built the pages: node ../bench/page-frames/profile.mjs
import { existsSync } from 'node:fs';
import { loadavg } from 'node:os';
import { resolve } from 'node:path';
import { launchChromium } from '../../page/tests/browser/chromium.mjs';
import { serve } from '../../page/tests/browser/server.mjs';
import { targets, viewport } from './targets.mjs';

/** CPU milliseconds of the trace's complete events that `keep` selects. */
function cpuMs(events, keep) {
  return events.filter((event) => event.ph === 'X' && keep(event)).reduce((sum, event) => sum + (event.tdur ?? 0), 0) / 1000;
}

console.log(`load average ${loadavg()[0].toFixed(1)}`);
const browser = await launchChromium();
try {
  for (const target of targets) {
    if (!existsSync(resolve(target.root, target.path.slice(1).replace(/#.*/, '')))) continue;
    const server = await serve(resolve(target.root));
    const context = await browser.newContext({ viewport });
    try {
      const page = await context.newPage();
      await page.goto(`${server.origin}${target.path}`);
      await target.start(page);
      await browser.startTracing(page, { categories: ['toplevel', 'viz', 'cc', 'blink'] });
      await page.waitForTimeout(target.seconds * 1000);
      const { traceEvents: events } = JSON.parse((await browser.stopTracing()).toString());
      const threadNames = new Map(
        events.filter((event) => event.ph === 'M' && event.name === 'thread_name').map((event) => [`${event.pid}:${event.tid}`, event.args.name]),
      );
      const onThread = (name) => (event) => threadNames.get(`${event.pid}:${event.tid}`) === name;
      const mainFrames = events.filter((event) => event.name === 'ProxyMain::BeginMainFrame').length;
      const draws = events.filter((event) => event.name === 'Display::DrawAndSwap').length;
      const main = cpuMs(events, (event) => onThread('CrRendererMain')(event) && event.name === 'ThreadControllerImpl::RunTask');
      const compositor = cpuMs(events, (event) => event.name === 'Display::DrawAndSwap');
      console.log(
        `${target.name.padEnd(11)} main thread ${(main / Math.max(1, mainFrames)).toFixed(1)} ms of CPU per frame (${mainFrames} frames)` +
          `  compositor ${(compositor / Math.max(1, draws)).toFixed(1)} ms of CPU per drawn frame (${draws} drawn)`,
      );
    } finally {
      await context.close();
      await server.close();
    }
  }
} finally {
  await browser.close();
}
