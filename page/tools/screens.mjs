// Every screen of the setup page in its three languages, at the window's size, as PNG files:
//
//   npm run build && node tools/screens.mjs [folder] [part]   (default: ../build/screens; with a
//                                                              part, only the files named with it)
//
// The real built page in Chromium, with a stand-in for the shell that answers the facts each
// screen needs and sends the run's events. Files are named <screen>-<language>.png; the main
// screens also in English under forced colours (Windows' contrast themes, dark and light:
// <screen>-forced-dark-en.png, -forced-light-en.png) and at 200% zoom (<screen>-200-en.png).
// Every wait is for the page (an element, a state, the end of its entrances), never a set time.
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/browser/chromium.mjs';
import { fakeHostInit, hostFacts, settle } from '../tests/browser/flowHelpers.mjs';
import { holdClock } from '../tests/browser/heldClock.mjs';
import { screens as table, windows } from '../tests/browser/screenTable.mjs';
import { serve } from '../tests/browser/server.mjs';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const out = resolve(process.argv[2] ?? join(pageDir, '../build/screens'));
mkdirSync(out, { recursive: true });

/** Lets the held clock run to `ms` after the intro's start and holds its animations there, so the picture is the same on every run. */
async function introAt(page, ms) {
  // The intro starts once what it covers has drawn its first frame: frames come as the clock runs.
  const deadline = Date.now() + 120_000;
  while ((await page.locator('.intro[data-started]').count()) === 0) {
    if (Date.now() > deadline) throw new Error('the intro did not start');
    await page.clock.runFor(16);
  }
  await page.clock.runFor(ms);
  await page.evaluate((at) => {
    for (const animation of document.getAnimations()) {
      if (!animation.effect?.target?.closest?.('.intro')) continue;
      animation.pause();
      animation.currentTime = at;
    }
  }, ms);
}

const intro = (at) => ({ facts: {}, window: windows.fresh, intro: true, reach: (page) => introAt(page, at) });
const pictured = [
  ['intro-mark', intro(1400)],
  ['intro-greeting', intro(3000)],
  ...[
    'welcome-fresh',
    'welcome-existing',
    'welcome-same-version',
    'welcome-low-space',
    'welcome-running',
    'welcome-no-payload',
    'installing-tour',
    'installing',
    'done-launching',
    'done',
    'failed',
    'update-running',
    'update-done',
    'update-failed',
    'installing-asking',
    'installing-tour-asking',
    'page-failure',
    'page-failure-update',
  ].map((name) => [name, table[name]]),
];

// The main screens again, as a user of a contrast theme or of large text sees them.
const variantScreens = [
  'welcome-fresh',
  'welcome-existing',
  'installing-tour',
  'installing-tour-asking',
  'installing',
  'done',
  'failed',
  'update-running',
  'update-failed',
  'page-failure',
  'page-failure-update',
];
const variants = [
  ['forced-dark', (window) => ({ viewport: window, forcedColors: 'active', colorScheme: 'dark' })],
  ['forced-light', (window) => ({ viewport: window, forcedColors: 'active', colorScheme: 'light' })],
  // The same window with the page zoomed to 200%: half the room in page pixels, each drawn twice.
  ['200', (window) => ({ viewport: { width: window.width / 2, height: window.height / 2 }, deviceScaleFactor: 2 })],
];

const jobs = [
  ...['uz', 'ru', 'en'].flatMap((language) =>
    pictured.map(([name, screen]) => ({ file: `${name}-${language}`, screen, language, options: { viewport: screen.window } })),
  ),
  ...variants.flatMap(([variant, options]) =>
    variantScreens.map((name) => ({ file: `${name}-${variant}-en`, screen: table[name], language: 'en', options: options(table[name].window) })),
  ),
];

const only = process.argv[3];
const chosen = only ? jobs.filter(({ file }) => file.includes(only)) : jobs;
const server = await serve(join(pageDir, 'dist'));
const browser = await launchChromium();
let failures = 0;
for (const { file, screen, language, options } of chosen) {
  const facts = hostFacts({ ...screen.facts, language });
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    // The intro's screens run on a held clock: loading the fonts can take longer than the whole
    // intro on a busy machine, and its timers would end it before the picture is taken.
    if (screen.intro) await holdClock(page);
    await page.addInitScript(fakeHostInit, facts);
    if (screen.route) await screen.route(page);
    await page.goto(`${server.origin}/setup.html${facts.mode === 'update' ? '#/update' : ''}`);
    // On the held clock the page mounts, and the intro starts, only as the clock is let run; the
    // form stays hidden under the playing intro.
    if (screen.intro) await page.clock.runFor(100);
    await page.locator('.setup, .setup-update, .page-failure').first().waitFor({ state: screen.intro ? 'attached' : 'visible', timeout: 120_000 });
    await page.evaluate(() => document.fonts.ready);
    if (screen.reach) await screen.reach(page);
    if (!screen.intro) await settle(page);
    const path = join(out, `${file}.png`);
    await page.screenshot({ path });
    if (errors.length > 0) throw new Error(errors.join('\n'));
    console.log(`  ${path}`);
  } catch (error) {
    failures += 1;
    console.log(`  FAIL ${file}: ${error.message}`);
  } finally {
    await context.close();
  }
}
await browser.close();
await server.close();
process.exit(failures > 0 ? 1 : 0);
