// The sky background in Chromium on a fixed clock: how it looks at four times of day (screenshots
// in page/test-results/sky/), its geometry, its motion and the cross-fade after a jump.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const shots = resolve(here, '../../test-results/sky');
const pageDir = resolve(here, '../..');
const config = 'tests/browser/pages/sky.vite.config.ts';

let harnessBuilt = false;
/** Builds the harness page into page/dist-dev/sky/, once per run. */
function buildHarness() {
  if (harnessBuilt) return;
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn', '--config', config], { cwd: pageDir, stdio: 'inherit' });
  harnessBuilt = true;
}
const viewport = { width: 1040, height: 660 };

/** The harness at a reading of the local clock (browser and runner share the machine's zone). */
async function openSkyAt(open, localTime, { fixed = true, query = '' } = {}) {
  buildHarness();
  const opened = await open(`/sky.html${query}`, { root: 'dist-dev/sky', viewport });
  const { page } = opened;
  const time = new Date(localTime);
  if (fixed) await page.clock.setFixedTime(time);
  else await page.clock.install({ time });
  await page.reload();
  await page.waitForSelector('.qo-bg__scene');
  return opened;
}

const skyState = (page) =>
  page.evaluate(() => {
    const root = document.querySelector('.qo-bg');
    const scene = root.querySelector('.qo-bg__scene:last-child');
    const style = getComputedStyle(scene);
    return {
      phase: root.dataset.skyPhase,
      timeOfDay: root.dataset.timeOfDay,
      scenes: root.querySelectorAll(':scope > .qo-bg__scene').length,
      stars: scene.querySelector('.qo-bg__stars') !== null,
      top: style.getPropertyValue('--qo-sky-0'),
      horizon: style.getPropertyValue('--qo-sky-4'),
    };
  });

const box = (page, selector) =>
  page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);

export default ({ describe, it }) => {
  describe('times of day', () => {
    const times = [
      ['night', '2026-03-20T00:30:00', 'night', 'night', true],
      ['dawn', '2026-03-20T06:25:00', 'civil', 'dawn', true],
      ['noon', '2026-03-20T12:00:00', 'day', 'day', false],
      ['dusk', '2026-03-20T18:25:00', 'golden', 'dusk', true],
    ];
    for (const [name, at, phase, timeOfDay, stars] of times) {
      it(`${name} at ${at.slice(11, 16)}`, async ({ open }) => {
        const { page, violations, errors } = await openSkyAt(open, at, { query: '?paused' });
        const state = await skyState(page);
        assert.equal(state.phase, phase);
        assert.equal(state.timeOfDay, timeOfDay);
        assert.equal(state.scenes, 1);
        assert.equal(state.stars, stars);
        mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: resolve(shots, `${name}.png`) });
        assert.deepEqual(violations, []);
        assert.deepEqual(errors, []);
      });
    }
  });

  describe('geometry', () => {
    it('puts the noon sun where the sky computes it and sizes the hills to outrun the window', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T12:00:00', { query: '?paused' });
      const state = await skyState(page);
      assert.equal(state.top, 'rgb(12, 34, 69)');
      assert.equal(state.horizon, 'rgb(166, 211, 241)');

      const sun = await box(page, '.qo-bg__sun');
      const size = (5.8 + 0.9 * 0) * viewport.height / 100;
      assert.ok(Math.abs(sun.width - size) < 0.5, `sun ${sun.width}px wide`);
      assert.ok(Math.abs(sun.width - sun.height) < 0.5);
      assert.ok(Math.abs(sun.x + sun.width / 2 - 0.4599 * viewport.width) < 0.5);
      assert.ok(Math.abs(sun.y + sun.height / 2 - 0.269 * viewport.height) < 0.5);

      const layers = await page.evaluate(() =>
        [...document.querySelectorAll('.qo-bg__layer')].map((layer) => {
          const r = layer.getBoundingClientRect();
          return { x: r.x, bottom: r.bottom, width: r.width, height: r.height };
        }),
      );
      const height = Math.max(0.56 * viewport.height, 0.25641 * viewport.width);
      for (const layer of layers) {
        assert.ok(Math.abs(layer.height - height) < 0.5, `layer ${layer.height}px high`);
        assert.ok(Math.abs(layer.width - 8 * height) < 1);
        assert.equal(layer.x, 0);
        assert.equal(layer.bottom, viewport.height);
        // One period (half the layer) is wider than the window, so the seam never shows.
        assert.ok(layer.width / 2 > viewport.width);
      }
    });

    it('keeps the star field to the top 62% of the window', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T00:30:00', { query: '?paused' });
      const stars = await box(page, '.qo-bg__stars');
      assert.equal(stars.y, 0);
      assert.ok(Math.abs(stars.height - 0.62 * viewport.height) < 0.5);
    });
  });

  describe('motion', () => {
    it('drifts the hills in steps at 30 frames per second, nearer ranges faster', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T12:00:00');
      const drift = await page.evaluate(() =>
        [...document.querySelectorAll('.qo-bg__layer')].map((layer) => {
          const [animation] = layer.getAnimations();
          const timing = animation.effect.getComputedTiming();
          return {
            name: animation.animationName,
            state: animation.playState,
            duration: timing.duration,
            iterations: timing.iterations,
            easing: getComputedStyle(layer).animationTimingFunction,
          };
        }),
      );
      assert.deepEqual(
        drift.map(({ duration, easing }) => [duration, easing]),
        [
          [560000, 'steps(16800)'],
          [400000, 'steps(12000)'],
          [280000, 'steps(8400)'],
          [190000, 'steps(5700)'],
        ],
      );
      for (const layer of drift) {
        assert.equal(layer.name, 'qo-bg-drift');
        assert.equal(layer.state, 'running');
        assert.equal(layer.iterations, Infinity);
      }
    });

    it('steps the colours over 2.4 s in eight steps, even when the system asks for reduced motion', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T12:00:00');
      const motion = () =>
        page.evaluate(() => {
          const style = getComputedStyle(document.querySelector('.qo-bg__scene'));
          const [drift] = document.querySelector('.qo-bg__layer').getAnimations();
          return {
            duration: style.transitionDuration.split(', ')[0],
            timing: style.transitionTimingFunction.split(', ')[0],
            drift: drift.effect.getComputedTiming().duration,
          };
        });
      const expected = { duration: '2.4s', timing: 'steps(8)', drift: 560000 };
      assert.deepEqual(await motion(), expected);
      // The setup's settings keep motion "full", so the system preference leaves the sky alone.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      assert.deepEqual(await motion(), expected);
    });

    it('moves the colours of the same scene in eight steps over 2.4 s on a small step of time', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T06:00:10', { fixed: false });
      const before = await skyState(page);
      // Nine minutes on: still the same frame, so the scene steps in place rather than fading.
      await page.clock.setSystemTime(new Date('2026-03-20T06:09:10'));
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      const transitions = await page.evaluate(() =>
        document
          .querySelector('.qo-bg__scene')
          .getAnimations()
          .filter((animation) => animation.transitionProperty?.startsWith('--qo-sky-'))
          .map((animation) => ({
            property: animation.transitionProperty,
            duration: animation.effect.getComputedTiming().duration,
            easing: animation.effect.getTiming().easing,
          })),
      );
      assert.ok(transitions.some(({ property }) => property === '--qo-sky-4'));
      for (const transition of transitions) assert.deepEqual([transition.duration, transition.easing], [2400, 'steps(8)']);

      await page.evaluate(() => document.getAnimations().forEach((animation) => animation.transitionProperty && animation.finish()));
      const after = await skyState(page);
      assert.equal(after.scenes, 1);
      assert.notEqual(after.horizon, before.horizon);
    });

    it('cross-fades to the new sky when the time jumps by an hour', async ({ open }) => {
      const { page } = await openSkyAt(open, '2026-03-20T05:00:00', { fixed: false });
      const before = await skyState(page);
      assert.equal(before.scenes, 1);
      assert.equal(await page.locator('.qo-bg__scene--enter').count(), 0);

      // The machine slept: the wall clock moved on, then the window got focus back.
      await page.clock.setSystemTime(new Date('2026-03-20T06:00:00'));
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      const during = await skyState(page);
      assert.equal(during.scenes, 2);
      assert.equal(during.timeOfDay, 'dawn');
      const fade = await page.evaluate(() => {
        const [animation] = document.querySelector('.qo-bg__scene--enter').getAnimations();
        return { name: animation.animationName, duration: animation.effect.getComputedTiming().duration };
      });
      assert.deepEqual(fade, { name: 'qo-bg-enter', duration: 900 });

      await page.clock.runFor(900);
      const after = await skyState(page);
      assert.equal(after.scenes, 1);
      assert.equal(await page.locator('.qo-bg__scene--enter').count(), 0);
    });
  });
};
