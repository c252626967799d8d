// Screenshots of the kit gallery and the setup page for review, into dist-dev/screenshots/.
//
//   npm run build && npx vite build --mode gallery && node tools/screenshots.mjs
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../tests/browser/server.mjs';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(pageDir, 'dist-dev/screenshots');
mkdirSync(out, { recursive: true });

const gallery = await serve(join(pageDir, 'dist-dev/gallery'));
const setup = await serve(join(pageDir, 'dist'));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });

async function shoot(name, url, { width = 1280, height = 900, fullPage = true, act, clip, scale = 1 } = {}) {
  const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: scale });
  await page.goto(url);
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(400);
  if (act) await act(page);
  await page.screenshot({ path: join(out, `${name}.png`), fullPage: fullPage && !clip, clip });
  await page.close();
}

await shoot('gallery-uz', `${gallery.origin}/gallery.html`, { height: 1400 });
await shoot('gallery-ru', `${gallery.origin}/gallery.html#ru`);
await shoot('gallery-hover', `${gallery.origin}/gallery.html#en`, {
  act: async (page) => {
    await page.getByRole('button', { name: 'Play' }).first().hover();
    await page.waitForTimeout(800);
  },
});
await shoot('setup', `${setup.origin}/setup.html`, { width: 1040, height: 660, fullPage: false });
await shoot('setup-close-hover', `${setup.origin}/setup.html`, {
  width: 1040,
  height: 660,
  fullPage: false,
  act: async (page) => {
    await page.locator('[data-close]').hover();
    await page.waitForTimeout(300);
  },
});

await shoot('caption', `${setup.origin}/setup.html`, {
  width: 1040,
  height: 660,
  scale: 2,
  clip: { x: 0, y: 0, width: 1040, height: 40 },
  act: async (page) => {
    await page.getByRole('button', { name: 'Yig‘ish' }).hover();
    await page.waitForTimeout(300);
  },
});

await browser.close();
await gallery.close();
await setup.close();
console.log(`screenshots in ${out}`);
