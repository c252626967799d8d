// The install tour in Chromium on a fixed clock: frames and timers run only when a test says so.
// Screenshots of every scene in every language go to page/dist-dev/tour-shots/.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { holdClock } from './heldClock.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const shots = resolve(here, '../../dist-dev/tour-shots');
const CONFIG = 'tests/browser/pages/tour.vite.config.ts';
const VIEWPORT = { width: 1040, height: 660 };
const SCENE = 5600;
const featureBoxes = JSON.parse(readFileSync(resolve(here, '../../src/setup/tour/featureBoxes.json'), 'utf8'));
const sceneIds = Object.keys(featureBoxes);

/** Counts ripples as they start: the animation itself runs on the real clock. */
function countRipples() {
  window.__ripples = 0;
  const animate = Element.prototype.animate;
  Element.prototype.animate = function (...args) {
    if (this.classList.contains('tour__ripple')) window.__ripples += 1;
    return animate.apply(this, args);
  };
}

/** The harness with its clock frozen and every picture decoded; the tour has drawn one frame. */
async function openTour({ open, build }, { lang = 'uz', reducedMotion = false } = {}) {
  build(['--config', CONFIG]);
  const { page, errors } = await open(`/tour.html?lang=${lang}`, {
    root: 'dist-dev/tour',
    viewport: VIEWPORT,
    init: countRipples,
    before: async (page) => {
      await page.emulateMedia({ reducedMotion: reducedMotion ? 'reduce' : 'no-preference' });
      await holdClock(page);
    },
  });
  await page.waitForSelector('.tour__picture', { state: 'attached' });
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => undefined))));
  await page.evaluate(() => document.fonts.ready);
  // The first frame only starts the clock; the size watch reports the stage before the next one.
  await page.clock.runFor(34);
  return { page, errors };
}

const harness = (page) => page.evaluate(() => ({ ...window.tourHarness, ripples: window.__ripples }));

/** What the stage shows: the current scene, its bar fill, the pointer and the active picture. */
const stageState = (page) =>
  page.evaluate(() => {
    const translate = (element) => {
      const match = /translate3d\(([-\d.e]+)px, ([-\d.e]+)px/.exec(element.style.transform);
      return match ? { x: Number(match[1]), y: Number(match[2]) } : null;
    };
    const segments = [...document.querySelectorAll('.tour__segment')];
    const current = segments.findIndex((segment) => segment.getAttribute('aria-current') === 'step');
    const fill = segments[current].querySelector('.tour__segment-fill').style.transform;
    const picture = document.querySelector('.tour__picture[data-active]');
    const stage = document.querySelector('.tour__stage').getBoundingClientRect();
    return {
      scene: current,
      local: Number(/scaleX\(([-\d.e]+)\)/.exec(fill)[1]) * 5600,
      number: document.querySelector('.tour__number').textContent,
      paused: document.querySelector('.tour__stage').hasAttribute('data-paused'),
      pointer: translate(document.querySelector('.tour__cursor')),
      spot: Number(document.querySelector('.tour__spot').style.opacity),
      picture: picture && {
        ...translate(picture),
        zoom: Number(/scale\(([-\d.e]+)\)/.exec(picture.style.transform)[1]),
        width: parseFloat(picture.style.width),
        height: parseFloat(picture.style.height),
      },
      stage: { width: stage.width, height: stage.height },
    };
  });

/** The feature box of a scene on the stage, from the active picture's placement. */
function featureOnStage(state, lang) {
  const box = featureBoxes[sceneIds[state.scene]][lang];
  const { x, y, zoom, width, height } = state.picture;
  return { left: x + box.x * width * zoom, top: y + box.y * height * zoom, right: x + (box.x + box.w) * width * zoom, bottom: y + (box.y + box.h) * height * zoom };
}

async function goToScene(page, index) {
  await page.evaluate((i) => document.querySelectorAll('.tour__segment')[i].click(), index);
}

export default ({ describe, it }) => {
  describe('playing through', () => {
    it('runs all seven scenes and calls onClose once at the end', async (context) => {
      const { page, errors } = await openTour(context);
      const seen = new Set();
      for (let t = 700; t <= 38500; t += 700) {
        await page.clock.runFor(700);
        seen.add((await stageState(page)).scene);
      }
      assert.deepEqual([...seen].sort(), [0, 1, 2, 3, 4, 5, 6]);
      assert.equal((await harness(page)).closes, 0);
      await page.clock.runFor(1000);
      assert.equal((await harness(page)).closes, 1);
      await page.clock.runFor(3000);
      const after = await harness(page);
      assert.equal(after.closes, 1);
      assert.deepEqual(after.sounds, Array(7).fill('click'));
      assert.deepEqual(errors, []);
    });

    it('advances at most 100 ms on the frame after a long hidden spell', async (context) => {
      const { page } = await openTour(context);
      await page.clock.runFor(1000);
      const before = await stageState(page);
      await page.clock.fastForward(60000);
      const after = await stageState(page);
      assert.equal(after.scene, 0);
      assert.ok(after.local - before.local <= 100 + 1e-6, `advanced ${after.local - before.local} ms`);
      assert.ok(after.local > before.local);
    });
  });

  describe('the press', () => {
    for (const [name, mute, sounds] of [
      ['clicks with the ripple', false, ['click']],
      ['muted keeps the ripple and stays silent', true, []],
    ]) {
      it(name, async (context) => {
        const { page } = await openTour(context);
        if (mute) await page.keyboard.press('m');
        await page.clock.runFor(1500);
        assert.equal((await harness(page)).ripples, 0);
        await page.clock.runFor(200);
        const state = await harness(page);
        assert.equal(state.ripples, 1);
        assert.deepEqual(state.sounds, sounds);
      });
    }

    it('mute starts off again when the tour is opened anew', async (context) => {
      const { page } = await openTour(context);
      await page.keyboard.press('m');
      const muteLabel = () => page.locator('.tour__controls button').nth(3).getAttribute('aria-label');
      assert.equal(await muteLabel(), 'Ovozni yoqish');
      await page.evaluate(() => window.tourHarness.reopen());
      await page.clock.runFor(50);
      assert.equal(await muteLabel(), 'Ovozni o‘chirish');
    });
  });

  describe('navigation', () => {
    it('a segment clicked while paused shows its scene from the start and stays paused', async (context) => {
      const { page } = await openTour(context);
      await page.clock.runFor(2600);
      await page.keyboard.press(' ');
      await page.clock.runFor(100);
      const before = await stageState(page);
      assert.ok(before.paused);
      await goToScene(page, 3);
      await page.clock.runFor(2000);
      const after = await stageState(page);
      assert.equal(after.scene, 3);
      assert.equal(after.number, '04');
      assert.equal(after.local, 0);
      assert.ok(after.paused);
      assert.deepEqual(after.pointer, before.pointer, 'the pointer starts from where it was');
      assert.equal((await harness(page)).sounds.length, 1, 'no press while paused at the start');
    });

    it('previous on the first scene restarts it and presses again', async (context) => {
      const { page } = await openTour(context);
      await page.clock.runFor(3000);
      await page.keyboard.press('ArrowLeft');
      await page.clock.runFor(100);
      assert.ok((await stageState(page)).local < 200);
      await page.clock.runFor(1600);
      assert.deepEqual((await harness(page)).sounds, ['click', 'click']);
    });

    it('next on the last scene closes the tour', async (context) => {
      const { page } = await openTour(context);
      await goToScene(page, 6);
      await page.clock.runFor(100);
      await page.keyboard.press('ArrowRight');
      assert.equal((await harness(page)).closes, 1);
    });

    it('Space on the skip button skips instead of pausing; Escape closes', async (context) => {
      const { page } = await openTour(context);
      await page.locator('.tour__install button').focus();
      await page.keyboard.press(' ');
      await page.clock.runFor(50);
      assert.equal((await harness(page)).closes, 1);
      assert.equal((await stageState(page)).paused, false);
      await page.keyboard.press('Escape');
      assert.equal((await harness(page)).closes, 2);
    });

    it('Space on a stage control presses that control, and does not pause', async (context) => {
      const { page } = await openTour(context);
      const before = await stageState(page);
      await page.locator('.tour__controls button').nth(2).focus();
      await page.keyboard.press(' ');
      await page.clock.runFor(50);
      const after = await stageState(page);
      assert.equal(after.scene, before.scene + 1);
      assert.ok(!after.paused);
      assert.equal((await harness(page)).closes, 0);
    });
  });

  describe('structure', () => {
    it('names every segment and control, and marks the current scene', async (context) => {
      const { page } = await openTour(context);
      assert.equal(await page.getByRole('region', { name: 'Launcher bilan tanishuv' }).count(), 1);
      const segments = await page.locator('.tour__segment').evaluateAll((buttons) =>
        buttons.map((button) => [button.getAttribute('aria-label'), button.getAttribute('aria-current')]),
      );
      assert.deepEqual(segments[0], ['1-sahna: Bitta tugma — va siz o‘yindasiz', 'step']);
      assert.deepEqual(segments[6], ['7-sahna: Eski launcherdan bir daqiqada ko‘ching', null]);
      const controls = await page.locator('.tour__controls button').evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')));
      assert.deepEqual(controls, ['Oldingisi', 'Pauza', 'Keyingisi', 'Ovozni o‘chirish']);
      // Plain text: the page's one live region says the run's status and the screen changes.
      assert.equal(await page.locator('.tour__caption').getAttribute('aria-live'), null);
      assert.equal(await page.locator('.tour__status').getAttribute('aria-live'), null);
    });

    it('lets go of its entrance animations once they have played', async (context) => {
      // An entrance that holds its last frame keeps the tour (or its caption) an animated group,
      // which a compositor without a GPU redraws whole on every frame: the tour fell to 30 frames
      // a second that way. Their last frames are the elements' own styles, so nothing needs holding.
      const { page } = await openTour(context);
      const held = await page.evaluate(() => {
        const entrances = document.getAnimations().filter((animation) => animation.effect.getComputedTiming().iterations !== Infinity);
        for (const animation of entrances) animation.finish();
        return document.getAnimations().filter((animation) => animation.playState === 'finished').map((animation) => animation.animationName);
      });
      assert.deepEqual(held, []);
    });

    it('hides the caption before the reveal and brings a new one with the next scene', async (context) => {
      const { page } = await openTour(context);
      await page.evaluate(() => (window.firstCaption = document.querySelector('.tour__caption')));
      await page.clock.runFor(5000);
      assert.equal(await page.locator('.tour__caption').getAttribute('data-shown'), 'true');
      await page.clock.runFor(100);
      assert.equal(await page.locator('.tour__caption').getAttribute('data-shown'), null);
      await page.clock.runFor(600);
      const fresh = await page.evaluate(() => {
        const caption = document.querySelector('.tour__caption');
        return { replaced: caption !== window.firstCaption, shown: caption.dataset.shown, number: caption.querySelector('.tour__number').textContent };
      });
      assert.deepEqual(fresh, { replaced: true, shown: 'true', number: '02' });
    });

    for (const [name, viewport, title, status] of [
      ['a wide window', { width: 1040, height: 660 }, '20px', '248px'],
      ['a window 52rem wide or less', { width: 820, height: 560 }, '17px', '168px'],
    ]) {
      it(`sizes the bar for ${name}`, async ({ open, build }) => {
        build(['--config', CONFIG]);
        const { page } = await open('/tour.html', { root: 'dist-dev/tour', viewport });
        await page.waitForSelector('.tour__title');
        const sizes = await page.evaluate(() => ({
          title: getComputedStyle(document.querySelector('.tour__title')).fontSize,
          status: getComputedStyle(document.querySelector('.tour__status')).width,
        }));
        assert.deepEqual(sizes, { title, status });
      });
    }
  });

  describe('install status', () => {
    it('after a successful finish offers to open the launcher', async (context) => {
      const { page } = await openTour(context);
      const bar = page.locator('.tour__status [role=progressbar]');
      assert.equal(await page.locator('.tour__percent').textContent(), '42%');
      assert.equal(await bar.getAttribute('aria-valuenow'), '42');
      await page.evaluate(() => window.tourHarness.setFinished({ ok: true, code: 0, dir: 'C:\\Games' }));
      await page.clock.runFor(50);
      assert.equal(await page.locator('.tour__status-text').textContent(), 'O‘rnatildi');
      assert.equal(await page.locator('.tour__percent').textContent(), '');
      assert.equal(await bar.getAttribute('aria-valuenow'), '100');
      assert.equal(await page.locator('.tour__status-icon').getAttribute('data-done'), 'true');
      await page.getByRole('button', { name: 'Launcher’ni ochish' }).click();
      assert.equal((await harness(page)).launches, 1);
      await page.clock.runFor(3000);
      assert.equal((await stageState(page)).scene, 0, 'the tour keeps playing');
    });
  });

  describe('reveal', () => {
    /** The canvas's alpha at the stage's centre and the share of its samples that show something. */
    const canvasCoverage = (page) =>
      page.evaluate(() => {
        const canvas = document.querySelector('.tour__spread');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let shown = 0;
        let samples = 0;
        for (let i = 3; i < data.length; i += 4 * 97) {
          samples += 1;
          if (data[i] > 0) shown += 1;
        }
        const centre = (Math.floor(canvas.height / 2) * canvas.width + Math.floor(canvas.width / 2)) * 4 + 3;
        return { coverage: shown / samples, centreAlpha: data[centre] / 255 };
      });

    it('spreads the next scene from the pointer and hands over at the scene change', async (context) => {
      const { page } = await openTour(context);
      await page.clock.runFor(4900);
      const early = await canvasCoverage(page);
      await page.clock.runFor(560);
      const late = await canvasCoverage(page);
      assert.ok(early.coverage < 0.1, `early coverage ${early.coverage}`);
      assert.ok(late.coverage > 0.6 && late.coverage > early.coverage, `late coverage ${late.coverage}`);
      await page.clock.runFor(300);
      assert.equal((await stageState(page)).scene, 1);
      assert.equal((await canvasCoverage(page)).coverage, 0);
    });

    it('under reduced motion fades the whole picture in, holds the close-up and puts the pointer on the feature', async (context) => {
      const { page } = await openTour(context, { reducedMotion: true });
      await page.clock.runFor(200);
      const start = await stageState(page);
      const feature = featureOnStage(start, 'uz');
      assert.ok(start.pointer.x > feature.left && start.pointer.x < feature.right);
      assert.ok(start.pointer.y > feature.top && start.pointer.y < feature.bottom);
      assert.equal(start.picture.zoom, 1.3);
      await page.clock.runFor(5240 - 200 - 34);
      const fade = await canvasCoverage(page);
      assert.equal(fade.coverage, 1);
      assert.ok(Math.abs(fade.centreAlpha - 0.5) < 0.05, `centre alpha ${fade.centreAlpha}`);
    });
  });

  describe('every scene in every language', () => {
    mkdirSync(shots, { recursive: true });
    for (const lang of ['uz', 'ru', 'en']) {
      it(`${lang}: the pointer lands on the feature`, async (context) => {
        const { page, errors } = await openTour(context, { lang });
        for (let index = 0; index < sceneIds.length; index++) {
          await goToScene(page, index);
          await page.clock.runFor(2300);
          const state = await stageState(page);
          assert.equal(state.scene, index);
          const feature = featureOnStage(state, lang);
          const inside = state.pointer.x > feature.left && state.pointer.x < feature.right && state.pointer.y > feature.top && state.pointer.y < feature.bottom;
          assert.ok(inside, `${sceneIds[index]}: pointer ${JSON.stringify(state.pointer)} outside ${JSON.stringify(feature)}`);
          assert.equal(state.spot > 0, !['skins', 'social'].includes(sceneIds[index]));
          await page.screenshot({ path: resolve(shots, `${lang}-${index + 1}-${sceneIds[index]}.png`) });
        }
        assert.deepEqual(errors, []);
      });
    }
  });
};
