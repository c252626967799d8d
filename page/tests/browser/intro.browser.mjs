// The intro in Chromium, on a fixed clock: timers and frames run only when the test says so, and
// the CSS animations are paused and set to the moment being looked at. Screenshots go to
// page/test-results/intro/.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { holdClock } from './heldClock.mjs';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const shots = resolve(pageDir, 'test-results/intro');
const CONFIG = 'tests/browser/pages/intro.vite.config.ts';
const VIEWPORT = { width: 1040, height: 660 };

/** The harness page with its clock frozen; answers once the page has loaded its fonts. */
async function openIntro({ browser, serve, build }, lang = 'uz') {
  build(['--config', CONFIG]);
  const server = await serve('dist-dev/intro');
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('response', (response) => response.status() >= 400 && errors.push(`${response.status()} ${response.url()}`));
  page.on('console', (message) => {
    // A failed load is reported above, with its address.
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) errors.push(message.text());
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  await holdClock(page);
  await page.goto(`${server.origin}/intro.html?lang=${lang}`);
  await page.waitForSelector('.intro');
  await page.evaluate(() => document.fonts.ready);
  return { page, context, errors };
}

/** Lets the start-up run (two frames and the host's answer) and answers ms since the start. */
async function start(page) {
  await page.clock.runFor(100);
  await page.waitForSelector('.intro[data-started]');
  return page.evaluate(() => performance.now() - window.introStartedAt);
}

/** Runs the page's timers to `ms` after the start and holds every animation at that moment. */
async function holdAt(page, ms) {
  const elapsed = await start(page);
  if (ms > elapsed) await page.clock.runFor(ms - elapsed);
  await page.evaluate(
    ({ ms, exit }) => {
      for (const animation of document.getAnimations()) {
        // What the exit starts (its fade and the transitions) counts from the exit moment.
        const fromExit = animation instanceof CSSTransition || animation.animationName === 'intro-out';
        animation.pause();
        animation.currentTime = fromExit ? ms - exit : ms;
      }
    },
    { ms, exit: 3350 },
  );
}

/** Computed style values of the first element matching each selector. */
function computed(page, selectors, property) {
  return page.evaluate(
    ({ selectors, property }) =>
      selectors.map((selector) => getComputedStyle(document.querySelector(selector))[property]),
    { selectors, property },
  );
}

const opacity = async (page, selector) => Number((await computed(page, [selector], 'opacity'))[0]);

/** Where a layer's box lies on screen. */
const box = (page, selector) =>
  page.evaluate((selector) => document.querySelector(selector).getBoundingClientRect().toJSON(), selector);

async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: resolve(shots, `${name}.png`) });
}

export default ({ describe, it }) => {
  describe('intro', () => {
    it('shows only its background until it starts, every animation held on its first frame', async (tools) => {
      const { page, context, errors } = await openIntro(tools);
      try {
        const states = await page.evaluate(() => document.getAnimations().map((a) => a.playState));
        assert.ok(states.length > 100, 'the layers are animated');
        assert.deepEqual([...new Set(states)], ['paused']);
        for (const layer of ['.intro__logo', '.intro__letter', '.intro__ring', '.intro__flare', '.intro__hint']) {
          assert.equal(await opacity(page, layer), 0, `${layer} is invisible`);
        }
        assert.equal(await opacity(page, '.intro__veil'), 1, 'the veil hides the sky');
        assert.ok((await box(page, '.intro__bar[data-edge="top"]')).bottom <= 0, 'the top bar waits above the window');
        assert.ok((await box(page, '.intro__bar[data-edge="bottom"]')).top >= VIEWPORT.height);
        await screenshot(page, 'intro-before-start');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });

    it('keeps the style sheet on the moments of the timing table', async (tools) => {
      const { page, context } = await openIntro(tools);
      try {
        const timing = await page.evaluate(() => window.introTiming);
        const delays = await computed(
          page,
          ['.intro__logo', '.intro__glow', '.intro__hint', '.intro__flare', '.intro__ring', '.intro__sweep', '.intro__greeting'],
          'animationDelay',
        );
        const seconds = (ms) => `${ms / 1000}s`;
        assert.deepEqual(delays, [
          seconds(timing.logo),
          seconds(timing.logo),
          seconds(timing.hint),
          seconds(timing.impact),
          seconds(timing.impact),
          seconds(timing.sweep),
          seconds(timing.greeting),
        ]);
        const letterDelay = await page.evaluate(() => document.querySelector('.intro__letter').style.animationDelay);
        assert.equal(letterDelay, `${timing.wordmark}ms`);
      } finally {
        await context.close();
      }
    });

    const moments = [
      {
        ms: 200,
        check: async (page) => {
          // The bars are nearly in, the mark has not yet begun to show, the motes wait.
          const top = await box(page, '.intro__bar[data-edge="top"]');
          assert.ok(top.bottom > 0.8 * top.height, `top bar mostly in (${top.bottom})`);
          assert.equal(await opacity(page, '.intro__logo'), 0);
          assert.equal(await opacity(page, '.intro__particle'), 0);
          // The sky fades in as the veil over it fades out; the sky itself is never a faded group.
          const veil = await opacity(page, '.intro__veil');
          assert.ok(veil > 0 && veil < 1, `sky half shown (${veil})`);
          assert.equal(await opacity(page, '.intro__sky'), 1);
        },
      },
      {
        ms: 1150,
        check: async (page) => {
          // The mark has landed; the name has not begun.
          assert.equal(await opacity(page, '.intro__logo'), 1);
          const mark = await box(page, '.intro__logo');
          assert.ok(Math.abs(mark.width - 136) < 1.5, `landed at its own size (${mark.width})`);
          assert.equal(await opacity(page, '.intro__letter'), 0);
        },
      },
      {
        ms: 2300,
        check: async (page) => {
          // The first letters stand, the last one is still rising, the tagline has begun.
          const letters = await page.evaluate(() =>
            [...document.querySelectorAll('.intro__letter')].map((l) => Number(getComputedStyle(l).opacity)),
          );
          assert.equal(letters[0], 1);
          assert.ok(letters[12] > 0 && letters[12] < 1, `last letter rising (${letters[12]})`);
          const greeting = await opacity(page, '.intro__greeting');
          assert.ok(greeting > 0 && greeting < 1, `tagline fading in (${greeting})`);
          assert.equal(await opacity(page, '.intro__hint'), 1);
          assert.equal(await opacity(page, '.intro__veil'), 0);
        },
      },
      {
        ms: 3400,
        check: async (page) => {
          // The exit has begun: the overlay fades and no longer takes the pointer.
          const overlay = await page.evaluate(() => {
            const intro = document.querySelector('.intro');
            const style = getComputedStyle(intro);
            return { phase: intro.dataset.phase, opacity: Number(style.opacity), pointer: style.pointerEvents };
          });
          assert.equal(overlay.phase, 'exit');
          assert.equal(overlay.pointer, 'none');
          assert.ok(overlay.opacity < 1 && overlay.opacity > 0.8, `fading (${overlay.opacity})`);
          const filter = (await computed(page, ['.intro__content'], 'filter'))[0];
          assert.match(filter, /^blur\(/);
          // The bars have only just begun to slide back out.
          const top = await box(page, '.intro__bar[data-edge="top"]');
          assert.ok(top.bottom > 0.9 * top.height, `top bar still in (${top.bottom})`);
        },
      },
    ];

    for (const { ms, check } of moments) {
      it(`at ${ms / 1000} s looks as drawn`, async (tools) => {
        const { page, context, errors } = await openIntro(tools);
        try {
          await holdAt(page, ms);
          await screenshot(page, `intro-${String(ms).padStart(4, '0')}ms`);
          await check(page);
          assert.deepEqual(errors, []);
        } finally {
          await context.close();
        }
      });
    }

    it('Space skips without reaching the form beneath, and the overlay ends 380 ms later', async (tools) => {
      const { page, context } = await openIntro(tools, 'en');
      try {
        await start(page);
        await page.clock.runFor(1000);
        await page.focus('input');
        await page.keyboard.press('Space');
        await page.keyboard.press('Enter');
        assert.equal(await page.inputValue('input'), 'C:\\Users\\Player\\AppData\\Local\\NyxolLauncher');
        assert.equal(await page.getAttribute('.intro', 'data-phase'), 'skip');
        await page.clock.runFor(379);
        assert.equal(await page.evaluate(() => window.introDone ?? false), false);
        await page.clock.runFor(1);
        assert.equal(await page.evaluate(() => window.introDone ?? false), true);
      } finally {
        await context.close();
      }
    });
  });
};
