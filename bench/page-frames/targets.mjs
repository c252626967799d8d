// What is played and measured: the intro and the tour on the built setup page (page/dist, preview
// mode) as they are mounted for real, the sky on its harness page, each at the window's size.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchChromium } from '../../page/tests/browser/chromium.mjs';
import { serve } from '../../page/tests/browser/server.mjs';

export const viewport = { width: 1040, height: 660 };
export const targets = [
  // The intro from its start (after the page's first painted frames and the ready answer) to its
  // exit moment at 3.35 s (the watch ends just short of it); then, apart, its exit: the overlay's
  // 0.65 s fade over the form, whose frosted card a compositor without a GPU blurs anew on every
  // frame of the fade.
  {
    name: 'intro',
    root: 'dist',
    path: '/setup.html',
    seconds: 3.3,
    start: (page) => page.locator('.intro[data-started]').waitFor(),
  },
  {
    name: 'intro-exit',
    root: 'dist',
    path: '/setup.html',
    seconds: 0.65,
    start: (page) => page.locator('.intro[data-phase="exit"]').waitFor(),
  },
  // The tour from its first scene through the reveal of the second (4.88 s to 5.6 s) and on; the
  // slow preview run keeps the installation going all the while.
  {
    name: 'tour',
    root: 'dist',
    path: '/setup.html#slow',
    seconds: 7,
    start: async (page) => {
      await page.locator('.intro[data-started]').waitFor();
      await page.keyboard.press('Space');
      await page.locator('.intro').waitFor({ state: 'detached' });
      await page.locator('.setup__card .qo-btn--primary').click();
      await page.locator('.tour').waitFor();
    },
  },
  // The sky's hills step at 30 frames per second for as long as the page is open: measured once
  // the page has settled after loading.
  { name: 'background', root: 'dist-dev/sky', path: '/sky.html', seconds: 6, start: (page) => page.waitForTimeout(1000) },
];

/**
 * Plays each target whose page has been built, in a fresh Chromium context at the window's size:
 * `prepare(page)` runs before the page loads, `measure(page, target)` once the target has started
 * to move; it is given the target's seconds to watch.
 */
export async function playEachTarget({ prepare = async () => {}, measure }) {
  const browser = await launchChromium();
  try {
    for (const target of targets) {
      if (!existsSync(resolve(target.root, target.path.slice(1).replace(/#.*/, '')))) continue;
      const server = await serve(resolve(target.root));
      const context = await browser.newContext({ viewport });
      try {
        const page = await context.newPage();
        await prepare(page);
        await page.goto(`${server.origin}${target.path}`);
        await target.start(page);
        await measure(page, target, browser);
      } finally {
        await context.close();
        await server.close();
      }
    }
  } finally {
    await browser.close();
  }
}
