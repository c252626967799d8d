// Draws the logo mark and the page icons from our own vector drawing.
//
//   node tools/make-brand-images.mjs        (from page/; needs Debian's chromium, cwebp, convert)
//
// The mark is one flat colour, RGB 44 112 204: the accent tint filter is solved against exactly
// that colour, so shading would come out wrong once tinted. Writes:
//   src/ui/assets/brand/logo-mark.png   512×512 (also read by the host's icon script)
//   src/ui/assets/brand/logo-mark.webp  what the page ships
//   public/favicon.png, public/favicon.ico
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const brandDir = join(pageDir, 'src/ui/assets/brand');
const publicDir = join(pageDir, 'public');
const markColour = 'rgb(44 112 204)';

// A crescent holding a block: night ("nyx") and the game's cube. Drawn on a 512 grid.
const markSvg = `
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
  <defs>
    <mask id="crescent">
      <rect width="512" height="512" fill="#fff"/>
      <circle cx="318" cy="206" r="176" fill="#000"/>
    </mask>
  </defs>
  <g fill="${markColour}">
    <circle cx="244" cy="268" r="212" mask="url(#crescent)"/>
    <path d="M318 226 l74 40 l-74 40 l-74 -40 z"/>
    <path d="M240 278 l72 39 v80 l-72 -39 z"/>
    <path d="M324 317 l72 -39 v80 l-72 39 z"/>
    <path d="M402 92 l10 28 l28 10 l-28 10 l-10 28 l-10 -28 l-28 -10 l28 -10 z"/>
  </g>
</svg>`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const page = await browser.newPage({ viewport: { width: 512, height: 512 }, deviceScaleFactor: 1 });
  await page.setContent(
    `<html><body style="margin:0;background:transparent">${markSvg}</body></html>`,
  );
  const png = await page.locator('svg').screenshot({ omitBackground: true });
  writeFileSync(join(brandDir, 'logo-mark.png'), png);
} finally {
  await browser.close();
}

const markPng = join(brandDir, 'logo-mark.png');
execFileSync('cwebp', ['-quiet', '-lossless', '-exact', markPng, '-o', join(brandDir, 'logo-mark.webp')]);

// Icons sit the mark on the window's dark ground so that it reads on light tab strips too.
const work = mkdtempSync(join(tmpdir(), 'brand-'));
try {
  const icon = join(work, 'icon-256.png');
  execFileSync('convert', [
    '-size', '256x256', 'xc:none', '-fill', '#07090d', '-draw', 'roundrectangle 0,0 255,255 56,56',
    '(', markPng, '-resize', '208x208', ')', '-gravity', 'center', '-composite', icon,
  ]);
  execFileSync('convert', [icon, '-resize', '64x64', '-depth', '8', '-strip', join(publicDir, 'favicon.png')]);
  execFileSync('convert', [icon, '-define', 'icon:auto-resize=256,48,32,16', join(publicDir, 'favicon.ico')]);
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log('brand images written');
