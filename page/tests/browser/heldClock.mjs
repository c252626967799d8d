// A fixed, held clock for a page: timers and animation frames run only when the caller lets the
// clock run (`page.clock.runFor`). Install it before the page loads.

export async function holdClock(page) {
  await page.clock.install({ time: new Date('2026-03-20T12:00:00Z') });
  await page.clock.pauseAt(new Date('2026-03-20T12:00:01Z'));
}
