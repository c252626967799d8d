import assert from 'node:assert/strict';

// The kit in the real browser, on the gallery page (built here into dist-dev/gallery).
async function openGallery({ open, build }, hash = '', before = undefined) {
  build(['--mode', 'gallery']);
  const opened = await open('/gallery.html', {
    root: 'dist-dev/gallery',
    hash,
    before,
    viewport: { width: 1280, height: 1400 },
  });
  await opened.page.locator('.gallery').waitFor();
  return opened;
}

export default ({ describe, it }) => {
  describe('kit gallery', () => {
    it('writes sizes with each language’s own unit words and decimal separator', async (context) => {
      for (const [hash, line] of [
        ['', 'Kerak: 40 MB · Bo‘sh: 115,6 GB'],
        ['#ru', 'Нужно: 40 МБ · Свободно: 115,6 ГБ'],
        ['#en', 'Needs 40 MB · Free: 115.6 GB'],
      ]) {
        const { page, violations, errors } = await openGallery(context, hash);
        assert.equal(await page.getByText(line.slice(0, 5)).first().textContent(), line);
        assert.deepEqual([violations, errors], [[], []]);
      }
    });

    it('moves the language choice with the arrow keys, around both ends', async (context) => {
      const { page } = await openGallery(context);
      const group = page.getByRole('radiogroup', { name: 'Til' });
      await group.getByRole('radio', { checked: true }).focus();
      await page.keyboard.press('ArrowLeft');
      const english = page.getByRole('radiogroup', { name: 'Language' });
      assert.equal(await english.getByRole('radio', { checked: true }).textContent(), 'English');
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.getByRole('radiogroup', { name: 'Til' }).getByRole('radio', { checked: true }).textContent(), 'O‘zbekcha');
    });

    it('toggles a check box with Space and a click on its text, never with Enter', async (context) => {
      const { page } = await openGallery(context);
      const box = page.getByRole('checkbox', { name: 'Start menyusida yorliq' });
      await box.focus();
      await page.keyboard.press('Enter');
      assert.equal(await box.getAttribute('aria-checked'), 'false');
      await page.keyboard.press('Space');
      assert.equal(await box.getAttribute('aria-checked'), 'true');
      await page.getByText('Start menyusida yorliq').click();
      assert.equal(await box.getAttribute('aria-checked'), 'false');
    });

    it('opens a tooltip with its shortcut on hover, and none for empty content', async (context) => {
      const { page } = await openGallery(context);
      await page.getByRole('button', { name: 'No tooltip' }).hover();
      await page.waitForTimeout(700);
      assert.equal(await page.getByRole('tooltip').count(), 0);
      await page.getByRole('button', { name: 'Tooltip', exact: true }).hover();
      const tooltip = page.locator('.qo-tooltip');
      await tooltip.waitFor();
      assert.equal(await tooltip.locator('kbd').textContent(), 'Esc');
      assert.match(await tooltip.textContent(), /^O‘tkazib yuborish/);
    });

    it('turns a hovered close control red, but keeps a disabled one quiet', async (context) => {
      const { page } = await openGallery(context);
      const [enabled, disabled] = await page.locator('[data-close]').all();
      const look = (button) =>
        button.evaluate((element) => {
          const style = getComputedStyle(element);
          return [style.backgroundColor, style.color, style.cursor];
        });
      // Poll: the colours arrive through a transition, slower on a busy machine.
      const settlesOn = async (button, expected) => {
        let seen;
        for (let tries = 0; tries < 40; tries += 1) {
          seen = await look(button);
          if (JSON.stringify(seen) === JSON.stringify(expected)) return;
          await page.waitForTimeout(100);
        }
        assert.deepEqual(seen, expected);
      };
      await enabled.hover();
      await settlesOn(enabled, ['rgb(196, 43, 28)', 'rgb(255, 255, 255)', 'default']);
      await disabled.hover({ force: true });
      await settlesOn(disabled, ['rgba(0, 0, 0, 0)', 'rgba(240, 244, 252, 0.52)', 'default']);
    });

    it('keeps full-length motion while the root says "full", whatever the system asks', async (context) => {
      const { page } = await openGallery(context, '', (page) => page.emulateMedia({ reducedMotion: 'reduce' }));
      const spinner = page.locator('.qo-spinner').first();
      const timing = () =>
        spinner.evaluate((element) => getComputedStyle(element).animationDuration);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.qoMotion), 'full');
      assert.equal(await timing(), '0.8s');
      await page.evaluate(() => (document.documentElement.dataset.qoMotion = 'reduced'));
      assert.equal(await timing(), '0.001s');
      await page.evaluate(() => delete document.documentElement.dataset.qoMotion);
      assert.equal(await timing(), '0.001s', 'the system preference applies when the root says nothing');
    });
  });
};
