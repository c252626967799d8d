// Every screen of the setup page in its three languages, at the window's size, as PNG files:
//
//   npm run build && node tools/screens.mjs [folder]      (default: ../build/screens)
//
// The real built page in Chromium, with a stand-in for the shell that answers the facts each
// screen needs and sends the run's events. Files are named <screen>-<language>.png.
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/browser/chromium.mjs';
import { emit, fakeHostInit, hostFacts } from '../tests/browser/flowHelpers.mjs';
import { holdClock } from '../tests/browser/heldClock.mjs';
import { serve } from '../tests/browser/server.mjs';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const out = resolve(process.argv[2] ?? join(pageDir, '../build/screens'));
mkdirSync(out, { recursive: true });

const installWindow = { width: 1040, height: 660 };
const updateWindow = { width: 460, height: 220 };
const older = { existing: { version: '0.2.0', dir: 'C:\\x' } };
const copying = { phase: 'copying', progress: 0.42 };

const primary = (page) => page.locator('.setup__card .qo-btn--primary').click();
const progress = (page, event = copying) => emit(page, 'setup://progress', event);
const finish = (page, ok) => emit(page, 'setup://finished', { ok, code: ok ? 0 : 2, dir: 'C:\\x' });

async function skipIntro(page) {
  await page.locator('.intro[data-started]').waitFor();
  await page.keyboard.press('Space');
  await page.locator('.intro').waitFor({ state: 'detached' });
}

/** Lets the held clock run to `ms` after the intro's start and holds its animations there, so the picture is the same on every run. */
async function introAt(page, ms) {
  await page.locator('.intro[data-started]').waitFor();
  await page.clock.runFor(ms);
  await page.evaluate((at) => {
    for (const animation of document.getAnimations()) {
      if (!animation.effect?.target?.closest?.('.intro')) continue;
      animation.pause();
      animation.currentTime = at;
    }
  }, ms);
}

/** The fresh run reaches done with the tour closed; the launch choice is set on the form first. */
async function doneFresh(page, launchAfter) {
  await skipIntro(page);
  if (!launchAfter) await page.getByRole('checkbox').nth(2).click();
  await primary(page);
  await finish(page, true);
  await page.keyboard.press('Escape');
}

const screens = [
  ['intro-mark', {}, (page) => introAt(page, 1400)],
  ['intro-greeting', {}, (page) => introAt(page, 3000)],
  ['welcome-fresh', {}, skipIntro],
  ['welcome-existing', older, null],
  ['welcome-same-version', { existing: { version: '0.5.0', dir: 'C:\\x' } }, null],
  ['welcome-low-space', { freeMb: 39 }, skipIntro],
  ['welcome-running', { ...older, launcherRunning: true }, null],
  ['welcome-no-payload', { hasPayload: false }, skipIntro],
  ['installing-tour', {}, async (page) => {
    await skipIntro(page);
    await primary(page);
    await progress(page);
    await page.waitForTimeout(2200);
  }],
  ['installing', older, async (page) => {
    await primary(page);
    await progress(page);
  }],
  ['done-launching', {}, (page) => doneFresh(page, true)],
  ['done', {}, (page) => doneFresh(page, false)],
  ['failed', older, async (page) => {
    await primary(page);
    await finish(page, false);
  }],
  ['update-running', { mode: 'update', ...older }, (page) => progress(page)],
  ['update-done', { mode: 'update', ...older, finished: { ok: true, code: 0, dir: 'C:\\x' } }, null],
  ['update-failed', { mode: 'update', ...older, finished: { ok: false, code: 2, dir: 'C:\\x' } }, null],
];

const server = await serve(join(pageDir, 'dist'));
const browser = await launchChromium();
let failures = 0;
for (const language of ['uz', 'ru', 'en']) {
  for (const [name, patch, reach] of screens) {
    const facts = hostFacts({ ...patch, language });
    const context = await browser.newContext({ viewport: facts.mode === 'update' ? updateWindow : installWindow });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // The intro's screens run on a held clock: loading the fonts can take longer than the whole
    // intro on a busy machine, and its timers would end it before the picture is taken.
    const intro = name.startsWith('intro');
    try {
      if (intro) await holdClock(page);
      await page.addInitScript(fakeHostInit, facts);
      await page.goto(`${server.origin}/setup.html${facts.mode === 'update' ? '#/update' : ''}`);
      // On the held clock the page mounts, and the intro starts, only as the clock is let run; the
      // form stays hidden under the playing intro.
      if (intro) await page.clock.runFor(100);
      await page.locator('.setup, .setup-update').first().waitFor({ state: intro ? 'attached' : 'visible' });
      await page.evaluate(() => document.fonts.ready);
      if (reach) await reach(page);
      // Entrances and the bar's glide settle before the picture is taken.
      if (!intro) await page.waitForTimeout(900);
      const file = join(out, `${name}-${language}.png`);
      await page.screenshot({ path: file });
      if (errors.length > 0) throw new Error(errors.join('\n'));
      console.log(`  ${file}`);
    } catch (error) {
      failures += 1;
      console.log(`  FAIL ${name}-${language}: ${error.message}`);
    } finally {
      await context.close();
    }
  }
}
await browser.close();
await server.close();
process.exit(failures > 0 ? 1 : 0);
