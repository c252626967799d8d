// What a screen reader hears of the page, recorded from the page's one live region while the
// host's progress events play at the shell's pace, and the lines a user must act on never cut.
import assert from 'node:assert/strict';
import { emit, fakeHostInit, hostFacts, settle } from './flowHelpers.mjs';
import { clippingProblems } from './layoutChecks.mjs';
import { finish, screens, windows } from './screenTable.mjs';

const noon = new Date('2026-06-21T12:00:00');
const region = '#setup-voice';

/** Records each text the page's live region holds, against the page's monotonic clock. */
async function listen(page) {
  await page.locator(region).waitFor({ state: 'attached' });
  await page.evaluate((selector) => {
    const voice = document.querySelector(selector);
    // What it already said came at a moment unknown here: its time is left out of the pace.
    globalThis.__heard = [{ at: null, text: voice.textContent }];
    new MutationObserver(() => globalThis.__heard.push({ at: performance.now(), text: voice.textContent })).observe(voice, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  }, region);
}

/** A run as the host reports it: about seven progress events a second, as the setup sends them. */
const runEvents = [
  ...Array.from({ length: 4 }, () => ({ phase: 'preparing', progress: null })),
  ...Array.from({ length: 70 }, (_, i) => ({ phase: 'copying', progress: i / 70 })),
  ...Array.from({ length: 8 }, () => ({ phase: 'finishing', progress: null })),
];

/** Plays the run; `midway(page)` runs halfway through (a screen change, a clock change). */
async function playRun(page, midway = async () => {}) {
  const every = 143;
  for (const [i, event] of runEvents.entries()) {
    if (i === runEvents.length / 2) {
      await midway(page);
      await page.evaluate(() => (globalThis.__midway = globalThis.__heard.length));
    }
    await emit(page, 'setup://progress', event);
    await page.clock.runFor(every);
  }
  // The page takes in the last event on its own time, not the held clock's: once it shows it, the
  // clock runs on in steps until what waited out its gap has been said.
  await page.locator(':is(p, span):not(.sr-only)', { hasText: /^Finishing…$/ }).first().waitFor();
  for (let step = 0; step < 12; step += 1) {
    await page.clock.runFor(500);
    if (await page.evaluate(() => globalThis.__heard.some((entry) => entry.text === 'Finishing…'))) break;
  }
}

const primary = (page) => page.locator('.setup__card .qo-btn--primary').click();

/** Halfway through, the wall clock is set back an hour (a time-zone or clock change). */
const clockSetBack = async (page) => {
  await page.clock.setSystemTime(new Date(noon.getTime() - 3_600_000));
};

export default ({ describe, it }) => {
  describe('a run, heard', () => {
    const runs = [
      {
        name: 'the progress card, across a change of the wall clock',
        screen: screens.installing,
        start: primary,
        midway: clockSetBack,
        outcome: 'NyxolLauncher updated to 0.5.0',
      },
      {
        name: 'the tour, then the progress card',
        screen: { facts: {}, window: windows.fresh },
        reducedMotion: 'reduce',
        start: async (page) => {
          await primary(page);
          await page.locator('.tour').waitFor();
        },
        midway: async (page) => {
          await page.keyboard.press('Escape');
          await page.locator('.tour').waitFor({ state: 'detached' });
        },
        outcome: 'NyxolLauncher is installed',
      },
      { name: 'the update card', screen: screens['update-running'], start: async () => {}, outcome: 'Done. The launcher is opening again…' },
    ];
    for (const { name, screen, reducedMotion, start, midway, outcome } of runs) {
      it(`${name}: its phases and a coarse percentage, at most one announcement in three seconds, then the outcome`, async ({ open }) => {
        const facts = hostFacts({ ...screen.facts, language: 'en' });
        const { page } = await open('/setup.html', {
          hash: facts.mode === 'update' ? '#/update' : '',
          viewport: screen.window,
          init: fakeHostInit,
          initArg: facts,
          before: async (page) => {
            if (reducedMotion) await page.emulateMedia({ reducedMotion });
            await page.clock.install({ time: noon });
          },
        });
        await page.locator('.setup, .setup-update').first().waitFor();
        await listen(page);
        await start(page);
        await playRun(page, midway);
        const { all, midwayAt } = await page.evaluate(() => ({ all: globalThis.__heard, midwayAt: globalThis.__midway }));
        const heard = all.filter((entry, i) => entry.text !== '' && entry.text !== all[i - 1]?.text);
        const texts = heard.map((entry) => entry.text);
        // The copying phase, said with a coarse percentage (a phase that came during a pause is said
        // when the pause ends, with the percentage of then).
        assert.ok(texts.some((text) => /^Copying files… (25|50|75)%$/.test(text)), JSON.stringify(texts));
        assert.ok(texts.includes('Finishing…'), JSON.stringify(texts));
        // The run's status goes on across the change: heard before it and after it.
        const status = (entry) => /^(Preparing|Copying|Finishing)/.test(entry.text);
        assert.ok(all.slice(0, midwayAt).some(status) && all.slice(midwayAt).some(status), JSON.stringify(all.map((entry) => entry.text)));
        for (let i = 1; i < heard.length; i += 1) {
          if (heard[i - 1].at === null) continue;
          assert.ok(heard[i].at - heard[i - 1].at >= 3000, `"${heard[i].text}" ${heard[i].at - heard[i - 1].at} ms after "${heard[i - 1].text}"`);
        }
        await finish(page, true);
        await page.clock.runFor(500);
        assert.equal(await page.locator(region).textContent(), outcome);
        // One live region in the whole page: nothing else speaks over it.
        assert.equal(await page.locator('[aria-live], [role="status"], [role="alert"], [role="log"]').count(), 1);
      });
    }
  });

  describe('the tour status line', () => {
    const phases = ['preparing', 'copying', 'finishing', 'asking', 'stalled'];
    for (const language of ['uz', 'ru', 'en']) {
      it(`${language}: every phase, and the end, whole at 100% and 200%`, async ({ open }) => {
        const { page } = await open('/setup.html', {
          viewport: windows.fresh,
          init: fakeHostInit,
          initArg: hostFacts({ language }),
          before: (page) => page.emulateMedia({ reducedMotion: 'reduce' }),
        });
        await primary(page);
        await page.locator('.tour').waitFor();
        const problems = [];
        const look = async (what) => {
          for (const [zoom, size] of [
            ['100%', windows.fresh],
            ['200%', { width: windows.fresh.width / 2, height: windows.fresh.height / 2 }],
          ]) {
            await page.setViewportSize(size);
            await settle(page);
            const found = await page.evaluate(clippingProblems);
            problems.push(...found.map((problem) => `${what} at ${zoom}: ${problem}`));
          }
        };
        for (const phase of phases) {
          await emit(page, 'setup://progress', { phase, progress: 0.42 });
          await look(phase);
        }
        await finish(page, true);
        await page.locator('.tour__status-icon[data-done]').waitFor();
        await look('installed');
        assert.deepEqual(problems, []);
      });
    }
  });
};
