// The sound engine on Chromium's real audio graph: cues are rendered offline and their loudness
// is read back in 10 ms slices.
import assert from 'node:assert/strict';

const CONFIG = 'tests/browser/pages/intro.vite.config.ts';
const SLICE = 0.01;

async function renderer({ browser, serve, build }) {
  build(['--config', CONFIG]);
  const server = await serve('dist-dev/intro');
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.origin}/intro-sound.html`);
  await page.waitForFunction(() => typeof window.renderCue === 'function');
  const render = (request) => page.evaluate((request) => window.renderCue(request), request);
  return { render, errors, close: () => context.close() };
}

const slice = (seconds) => Math.round(seconds / SLICE);
const loudest = (levels, from, to) => Math.max(...levels.slice(slice(from), slice(to)));
const mean = (levels) => levels.reduce((sum, level) => sum + level, 0) / levels.length;

export default ({ describe, it }) => {
  describe('intro sound', () => {
    it('swells, strikes at the impact and dies away by the end of the cue', async (tools) => {
      const { render, errors, close } = await renderer(tools);
      try {
        const levels = await render({ cue: 'intro', seconds: 4.3 });
        const swell = loudest(levels, 0.5, 0.9);
        const impact = loudest(levels, 1.15, 1.3);
        assert.ok(swell > 0.01, `the swell sounds (${swell})`);
        assert.ok(impact > swell, `the impact is louder than the swell (${impact} > ${swell})`);
        assert.ok(loudest(levels, 4.0, 4.3) < 1e-4, 'silent after the last voice');
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });

    it('joined 1.21 s late it sounds as the cue does at that moment', async (tools) => {
      const { render, close } = await renderer(tools);
      try {
        const whole = await render({ cue: 'intro', seconds: 4.3 });
        const late = await render({ cue: 'intro', offset: 1.21, seconds: 1.0 });
        // The first slices are the scheduling lead; compare the next half second.
        const lateMean = mean(late.slice(slice(0.02), slice(0.5)));
        const wholeMean = mean(whole.slice(slice(1.23), slice(1.71)));
        const ratio = lateMean / wholeMean;
        assert.ok(ratio > 0.8 && ratio < 1.25, `the same loudness (ratio ${ratio})`);
      } finally {
        await close();
      }
    });

    for (const [cue, fadeMs, silentFrom] of [
      ['intro', 320, 0.34],
      ['intro', 200, 0.22],
      ['click', 180, 0.2],
    ]) {
      it(`${cue} stopped with a ${fadeMs} ms fade is silent from ${silentFrom} s`, async (tools) => {
        const { render, close } = await renderer(tools);
        try {
          const levels = await render({ cue, seconds: 1.0, stopFadeMs: fadeMs });
          assert.ok(loudest(levels, 0, fadeMs / 2000) > 0, 'it sounded before the fade ended');
          assert.equal(loudest(levels, silentFrom + SLICE, 1.0), 0);
        } finally {
          await close();
        }
      });
    }
  });
};
