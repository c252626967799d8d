// Draws the tour's launcher pictures: one mock screen per scene and language, rendered at
// 1120 × 700 in headless Chromium and encoded as WebP with cwebp.
//
//   node tools/tour-pictures/render.mjs            writes src/setup/tour/pictures/<language>/<scene>.webp
//   node tools/tour-pictures/render.mjs --boxes    also outlines each feature box (for checking by eye)
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { sidebar, sky } from './parts.mjs';
import { screens } from './screens.mjs';
import { texts } from './texts.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const tourDir = join(here, '../../src/setup/tour');
const featureBoxes = JSON.parse(readFileSync(join(tourDir, 'featureBoxes.json'), 'utf8'));
const outDir = process.env.TOUR_PICTURES_OUT ?? join(tourDir, 'pictures');
const outlineBoxes = process.argv.includes('--boxes');
const size = { width: 1120, height: 700 };

function document(language, scene) {
  const fraction = featureBoxes[scene][language];
  const box = {
    x: fraction.x * size.width,
    y: fraction.y * size.height,
    w: fraction.w * size.width,
    h: fraction.h * size.height,
  };
  const outline = outlineBoxes
    ? `<div style="position:absolute;left:${box.x}px;top:${box.y}px;width:${box.w}px;height:${box.h}px;outline:1px solid #f0f;z-index:9"></div>`
    : '';
  return `<!doctype html><html lang="${language}"><head><meta charset="utf-8">
    <link rel="stylesheet" href="${pathToFileURL(join(here, 'look.css'))}"></head>
    <body>${sky()}${sidebar(texts[language], scene)}${screens[scene](texts[language], box)}${outline}</body></html>`;
}

const work = mkdtempSync(join(tmpdir(), 'tour-pictures-'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage({ viewport: size, deviceScaleFactor: 1 });
  for (const language of Object.keys(texts)) {
    mkdirSync(join(outDir, language), { recursive: true });
    for (const scene of Object.keys(screens)) {
      const html = join(work, `${language}-${scene}.html`);
      const png = join(work, `${language}-${scene}.png`);
      writeFileSync(html, document(language, scene));
      await page.goto(pathToFileURL(html).href);
      await page.evaluate(() => document.fonts.ready);
      await page.screenshot({ path: png });
      const webp = join(outDir, language, `${scene}.webp`);
      execFileSync('cwebp', ['-quiet', '-q', '84', '-m', '6', '-sharp_yuv', png, '-o', webp]);
      console.log(webp);
    }
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
