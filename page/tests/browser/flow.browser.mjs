import assert from 'node:assert/strict';
import { emit, hostFacts, openHost, seriousViolations, skipIntro, tabTo } from './flowHelpers.mjs';

const tour = (page) => page.getByRole('region', { name: 'Launcher bilan tanishuv' });

export default ({ describe, it }) => {
  describe('install by keyboard', () => {
    it('goes from the intro to the done screen with Tab, Space and Enter alone', async ({ open }) => {
      const { page, violations } = await open('/setup.html');
      await skipIntro(page);
      await tabTo(page, 'Ish stolida yorliq');
      await page.keyboard.press('Space');
      assert.equal(await page.getByRole('checkbox', { name: 'Ish stolida yorliq' }).getAttribute('aria-checked'), 'false');
      await tabTo(page, 'O‘rnatish');
      await page.keyboard.press('Enter');
      await tour(page).waitFor();
      await tabTo(page, 'O‘tkazib yuborish');
      await page.keyboard.press('Space');
      await tour(page).waitFor({ state: 'detached' });
      await page.getByRole('progressbar', { name: 'NyxolLauncher o‘rnatilmoqda' }).waitFor();
      await page.getByRole('heading', { name: 'NyxolLauncher o‘rnatildi' }).waitFor({ timeout: 10_000 });
      await page.getByText('Ishga tushirilmoqda…').waitFor();
      assert.deepEqual(violations, []);
    });

    it('hands presses to the form as soon as the intro is skipped', async ({ open }) => {
      const { page } = await open('/setup.html');
      await page.locator('.intro[data-started]').waitFor();
      // The key and the question in one task: no timer can end the fade in between, however
      // busy the machine, so the form is asked while the overlay is still fading over it.
      const hit = await page.evaluate(async () => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', code: 'Space', bubbles: true }));
        const intro = () => document.querySelector('.intro')?.getAttribute('data-phase');
        for (let turn = 0; turn < 20 && intro() !== 'skip'; turn += 1) await Promise.resolve();
        if (intro() !== 'skip') return 'not fading';
        const install = [...document.querySelectorAll('button')].find((button) => button.textContent === 'O‘rnatish');
        const box = install.getBoundingClientRect();
        return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)?.closest('button')?.textContent;
      });
      assert.equal(hit, 'O‘rnatish');
    });
  });

  describe('a failed run', () => {
    it('shows the code, and retry returns to the form with the choices kept', async ({ open }) => {
      const { page, violations } = await open('/setup.html', { hash: '#fail' });
      await skipIntro(page);
      await page.getByRole('radio', { name: 'English' }).click();
      await page.getByRole('button', { name: 'Install', exact: true }).click();
      await page.getByText('The installer stopped with code 2. Try again, or open the classic installer.').waitFor({ timeout: 10_000 });
      assert.equal(await tour(page).count(), 0);
      await page.getByRole('button', { name: 'Try again' }).click();
      await page.getByRole('button', { name: 'Install', exact: true }).waitFor();
      assert.equal(await page.getByRole('radio', { name: 'English' }).getAttribute('aria-checked'), 'true');
      await page.evaluate(() => (location.hash = ''));
      await page.getByRole('button', { name: 'Install', exact: true }).click();
      await page.getByText('Installed', { exact: true }).waitFor({ timeout: 10_000 });
      assert.deepEqual(violations, []);
    });
  });

  describe('the update card', () => {
    for (const [hash, title, line] of [
      ['#/update', 'Tayyor', 'Launcher qayta ochilmoqda…'],
      ['#/update+fail', 'Yangilab bo‘lmadi', 'O‘rnatuvchi 2 kodi bilan to‘xtadi.'],
    ]) {
      it(`${hash} plays its run to "${title}"`, async ({ open }) => {
        const { page, violations } = await open('/setup.html', { hash });
        await page.getByText('0.2.0 → 0.5.0').waitFor();
        await page.getByText(title, { exact: true }).waitFor({ timeout: 10_000 });
        // The visible line; the card's status region says it too, after the title.
        await page.getByText(line, { exact: false }).first().waitFor();
        assert.deepEqual(violations, []);
      });
    }
  });

  // The progress card's and the update card's paced status: a11y.browser.mjs.
  describe('progress for assistive technology', () => {
    it('in the tour the status line is live but the percentage is not in it', async ({ open }) => {
      const { page } = await openHost(open, hostFacts());
      await skipIntro(page);
      await page.getByRole('button', { name: 'O‘rnatish', exact: true }).click();
      await emit(page, 'setup://progress', { phase: 'copying', progress: 0.125 });
      await page.getByText('13%').waitFor();
      assert.equal(await page.locator('.tour__status').getByRole('progressbar').getAttribute('aria-valuenow'), '13');
      const spoken = await page.evaluate(() => {
        const region = document.querySelector('.tour__status');
        const hidden = [...region.querySelectorAll('[aria-hidden="true"]')];
        return [...region.querySelectorAll('*')]
          .filter((node) => node.childNodes.length && [...node.childNodes].some((child) => child.nodeType === 3))
          .filter((node) => !hidden.some((h) => h.contains(node)))
          .map((node) => node.textContent);
      });
      assert.ok(spoken.every((text) => !/%/.test(text)), JSON.stringify(spoken));
    });
  });

  describe('accessibility audit', () => {
    const screens = [
      ['intro', hostFacts(), async () => {}],
      ['welcome', hostFacts({ launcherRunning: true, freeMb: 10 }), async (page) => skipIntro(page)],
      ['welcome of an update', hostFacts({ existing: { version: '0.2.0', dir: 'C:\\x' }, hasPayload: false }), async () => {}],
      ['installing with the tour', hostFacts(), async (page) => {
        await skipIntro(page);
        await page.getByRole('button', { name: 'O‘rnatish', exact: true }).click();
        await emit(page, 'setup://progress', { phase: 'copying', progress: 0.4 });
      }],
      ['installing without the tour', hostFacts({ existing: { version: '0.2.0', dir: 'C:\\x' } }), async (page) => {
        await page.getByRole('button', { name: 'Yangilash' }).click();
        await emit(page, 'setup://progress', { phase: 'copying', progress: 0.4 });
      }],
      ['done', hostFacts({ existing: { version: '0.2.0', dir: 'C:\\x' } }), async (page) => {
        await page.getByRole('checkbox').click();
        await page.getByRole('button', { name: 'Yangilash' }).click();
        await emit(page, 'setup://finished', { ok: true, code: 0, dir: 'C:\\x' });
      }],
      ['failed', hostFacts({ existing: { version: '0.2.0', dir: 'C:\\x' } }), async (page) => {
        await page.getByRole('button', { name: 'Yangilash' }).click();
        await emit(page, 'setup://finished', { ok: false, code: 2, dir: 'C:\\x' });
      }],
      ['update card', hostFacts({ mode: 'update', existing: { version: '0.2.0', dir: 'C:\\x' } }), async (page) => {
        await emit(page, 'setup://progress', { phase: 'copying', progress: 0.4 });
      }],
      ['failed update card', hostFacts({ mode: 'update', finished: { ok: false, code: 3, dir: 'C:\\x' } }), async () => {}],
    ];
    for (const [name, facts, reach] of screens) {
      it(`${name}: no serious or critical finding`, async ({ open }) => {
        const { page } = await openHost(open, facts);
        await page.locator('.setup, .setup-update').first().waitFor();
        await reach(page);
        await page.waitForTimeout(700);
        assert.deepEqual(await seriousViolations(page), []);
      });
    }
  });
};
