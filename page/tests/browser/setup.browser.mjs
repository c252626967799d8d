import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const distDir = join(dirname(fileURLToPath(import.meta.url)), '../../dist');

// A stand-in for the shell's page-side object: answers setup_info with `facts` (refuses it when
// there are none) and records every call, so the page runs its host client as inside the setup.
const fakeShell = (facts) => {
  globalThis.__calls = [];
  globalThis.__SETUP_SHELL__ = {
    invoke(cmd, args) {
      globalThis.__calls.push({ cmd, args });
      if (cmd !== 'setup_info') return Promise.resolve(null);
      return facts ? Promise.resolve(facts) : Promise.reject('no facts');
    },
    listen() {
      return Promise.resolve(() => {});
    },
  };
};

const facts = (language) => ({
  mode: 'install',
  version: '0.5.0',
  product: 'NyxolLauncher',
  language,
  defaultDir: 'C:\\Users\\Player\\AppData\\Local\\NyxolLauncher',
  existing: null,
  launcherRunning: false,
  requiredMb: 40,
  freeMb: 2048,
  hasPayload: true,
  finished: null,
});

async function fontsOf(page, selector) {
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('DOM.enable');
  await devtools.send('CSS.enable');
  const { root } = await devtools.send('DOM.getDocument');
  const { nodeId } = await devtools.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await devtools.send('CSS.getPlatformFontsForNode', { nodeId });
  return fonts;
}

export default ({ describe, it }) => {
  describe('built files', () => {
    it('are the 41 the host embeds: the entry script and the two it loads, one sheet, fonts by subset, the logo and 21 tour pictures, two icons', () => {
      const root = readdirSync(distDir).sort();
      assert.deepEqual(root, ['assets', 'favicon.ico', 'favicon.png', 'setup.html']);
      const assets = readdirSync(join(distDir, 'assets'));
      const named = (pattern) => assets.filter((file) => pattern.test(file));
      assert.equal(named(/^index-[\w-]+\.js$/).length, 1, assets.join());
      // What the first frame does not draw loads after it; the bundler's module helpers sit apart.
      assert.deepEqual(
        named(/\.js$/).map((file) => file.replace(/-[\w-]{8}\.js$/, '')).sort(),
        ['index', 'laterParts', 'rolldown-runtime'],
      );
      assert.equal(named(/^index-[\w-]+\.css$/).length, 1, assets.join());
      assert.deepEqual(
        named(/\.woff2$/).map((file) => file.replace(/-[\w-]{8}\.woff2$/, '')).sort(),
        [
          ...['cyrillic', 'greek', 'latin', 'latin-ext', 'vietnamese'].map((s) => `jetbrains-mono-${s}-wght-normal`),
          ...['cyrillic', 'cyrillic-ext', 'latin', 'latin-ext', 'math', 'symbols', 'vietnamese'].map((s) => `onest-${s}-wght-normal`),
        ].sort(),
      );
      assert.equal(named(/^logo-mark-[\w-]+\.webp$/).length, 1);
      // The tour's seven scenes, one picture per language each.
      assert.deepEqual(
        named(/\.webp$/).filter((file) => !file.startsWith('logo-mark-')).map((file) => file.replace(/-[\w-]{8}\.webp$/, '')).sort(),
        ['home', 'import', 'instances', 'mods', 'music', 'skins', 'social'].flatMap((scene) => [scene, scene, scene]),
      );
      assert.equal(assets.length + root.length - 1, 41, 'the files the executable carries');
      assert.deepEqual(named(/\.(?!js$|css$|woff2$|webp$)[a-z0-9]+$/), []);
      const sheet = readFileSync(join(distDir, 'assets', named(/\.css$/)[0]), 'utf8');
      assert.equal(sheet.match(/url\(data:font\/woff2;base64,/g)?.length, 1, 'the monospace cyrillic-ext subset inline');
    });
  });

  describe('setup.html', () => {
    it('lays out the head as the shell expects: inline background first, then script, then sheet', () => {
      const html = readFileSync(join(distDir, 'setup.html'), 'utf8');
      assert.match(html, /^<!doctype html>\s*<html lang="uz" data-qo-theme="dark">/i);
      const head = /<head>([\s\S]*)<\/head>/.exec(html)[1];
      const tags = head.match(/<(meta|title|style|script|link)\b[^>]*>/g);
      assert.deepEqual(
        tags.map((tag) => /<(\w+)/.exec(tag)[1]),
        ['meta', 'meta', 'meta', 'title', 'style', 'script', 'link'],
      );
      assert.deepEqual(tags.slice(0, 3), [
        '<meta charset="UTF-8" />',
        '<meta name="viewport" content="width=device-width, initial-scale=1.0" />',
        '<meta name="color-scheme" content="dark" />',
      ]);
      assert.match(head, /<title>NyxolLauncher<\/title>/);
      assert.match(
        head,
        /<style nonce="__SETUP_STYLE_NONCE__">html,body\{background:#07090d;height:100%;margin:0;overflow:hidden\}<\/style>/,
      );
      assert.match(head, /<script type="module" crossorigin src="\/assets\/index-[\w-]+\.js"><\/script>/);
      assert.match(head, /<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]+\.css">/);
      assert.match(html, /<body>\s*<div id="root"><\/div>\s*<\/body>/);
    });

    it('loads under the content-security policy without a violation or an error', async ({ open }) => {
      const { page, violations, errors } = await open('/setup.html');
      await page.locator('.setup__titlebar').waitFor();
      await page.evaluate(() => document.fonts.ready);
      await page.waitForTimeout(300);
      assert.deepEqual(violations, []);
      assert.deepEqual(errors, []);
    });

    it('paints the dark background before any script or style sheet arrives', async ({ open }) => {
      // Hold the script and the sheet back: what shows then is the document's own inline rule.
      const { page, requests } = await open('/setup.html', {
        before: (page) => page.route('**/assets/index-*', () => {}),
        waitUntil: 'commit',
      });
      await page.waitForFunction(() => document.body !== null && document.readyState !== 'loading');
      assert.equal(await page.evaluate(() => document.styleSheets.length), 1, 'only the inline rule applies');
      assert.deepEqual(requests(), ['/setup.html']);
      const colour = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      assert.equal(colour, 'rgb(7, 9, 13)');
    });

    it('marks the root with the visual settings before the first painted content', async ({ open }) => {
      const { page } = await open('/setup.html', {
        init: () => {
          new MutationObserver((_, observer) => {
            const mount = document.getElementById('root');
            if (!mount || mount.childElementCount === 0) return;
            observer.disconnect();
            const root = document.documentElement;
            globalThis.__atFirstContent = {
              attributes: ['data-qo-theme', 'data-qo-motion', 'data-qo-perf', 'data-qo-density'].map((name) =>
                root.getAttribute(name),
              ),
              properties: ['--qo-glass', '--qo-blur', '--qo-opacity', '--qo-scale'].map((name) =>
                root.style.getPropertyValue(name),
              ),
            };
          }).observe(document, { childList: true, subtree: true });
        },
      });
      await page.waitForFunction(() => globalThis.__atFirstContent);
      const marks = await page.evaluate(() => globalThis.__atFirstContent);
      assert.deepEqual(marks, {
        attributes: ['dark', 'full', 'off', 'comfortable'],
        properties: ['0.800', '0.700', '0.550', '1.000'],
      });
    });

    it('renders Uzbek and Russian text in Onest, fetching only the subsets it needs', async ({ open }) => {
      const { page, requests } = await open('/setup.html');
      await page.locator('.setup__titlebar').waitFor();
      await page.evaluate(() => {
        for (const [id, text] of [
          ['uz', 'O‘zbekcha: o‘rnatish joyi, bo‘sh joy, tarmog‘ining'],
          ['ru', 'Русский: папка установки, ёлка, «Пуск» № 5'],
        ]) {
          const line = document.createElement('p');
          line.id = `sample-${id}`;
          line.textContent = text;
          document.body.append(line);
        }
      });
      await page.evaluate(() => document.fonts.ready);
      for (const selector of ['#sample-uz', '#sample-ru']) {
        const fonts = await fontsOf(page, selector);
        assert.ok(fonts.length > 0, `${selector}: no fonts reported`);
        for (const font of fonts) {
          assert.ok(font.isCustomFont && /onest/i.test(font.familyName), `${selector}: ${JSON.stringify(font)}`);
        }
      }
      const fontFiles = requests().filter((path) => path.endsWith('.woff2'));
      assert.ok(fontFiles.some((path) => path.includes('onest-latin-wght')), fontFiles.join());
      assert.ok(fontFiles.some((path) => path.includes('onest-cyrillic-wght')), fontFiles.join());
      assert.deepEqual(fontFiles.filter((path) => /vietnamese|math|symbols|greek/.test(path)), []);
    });
  });

  describe('the update card at 200% zoom (460 × 220 as 230 × 110 page pixels)', () => {
    for (const language of ['uz', 'ru', 'en']) {
      it(`shows a failed update's whole hint at once in ${language}, and Close when scrolled to`, async ({ open }) => {
        const failedUpdate = {
          ...facts(language),
          mode: 'update',
          existing: { version: '0.2.0', dir: 'C:\\x' },
          finished: { ok: false, code: -4, dir: 'C:\\x' },
        };
        const { page } = await open('/setup.html', {
          init: fakeShell,
          initArg: failedUpdate,
          hash: '#/update',
          viewport: { width: 230, height: 110 },
        });
        const hint = page.locator('.setup-update__hint');
        await hint.waitFor();
        const inside = (selector) =>
          page.evaluate((selector) => {
            const card = document.querySelector('.setup-update').getBoundingClientRect();
            const box = document.querySelector(selector).getBoundingClientRect();
            return box.top >= card.top && box.bottom <= card.bottom;
          }, selector);
        assert.match(await hint.textContent(), /the launcher is not in the folder|лаунчера в папке нет|launcher papkada yo‘q/);
        assert.ok(await inside('.setup-update__hint'), 'the hint is cut off');
        await page.getByRole('button').scrollIntoViewIfNeeded();
        assert.ok(await inside('.setup-update button'), 'Close cannot be reached');
      });
    }
  });

  describe('host client in the page', () => {
    it('starts in the host language, signals ready once and sends the caption commands', async ({ open }) => {
      // An update in place opens on the form, with no intro over the caption.
      const existing = { ...facts('ru'), existing: { version: '0.2.0', dir: 'C:\\x' } };
      const { page, errors } = await open('/setup.html', { init: fakeShell, initArg: existing });
      await page.locator('.setup__titlebar').waitFor();
      await page.waitForFunction(() => globalThis.__calls?.some((call) => call.cmd === 'setup_ready'));
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
      await page.getByRole('button', { name: 'Свернуть' }).click();
      await page.getByRole('button', { name: 'Закрыть' }).click();
      const calls = await page.evaluate(() => globalThis.__calls);
      assert.deepEqual(calls, [
        { cmd: 'setup_info', args: {} },
        { cmd: 'setup_ready', args: {} },
        { cmd: 'setup_window', args: { action: 'minimize' } },
        { cmd: 'setup_window', args: { action: 'close' } },
      ]);
      assert.deepEqual(errors, []);
    });

    it('shows the failure card when the host refuses the facts, tells the host and shows the window', async ({ open }) => {
      const { page } = await open('/setup.html', { init: fakeShell, initArg: null });
      // Without the facts the card speaks the system's language, as the browser tells it.
      await page.getByRole('alertdialog', { name: 'Part of this window stopped working' }).waitFor();
      await page.waitForFunction(() => globalThis.__calls.some((call) => call.cmd === 'setup_ready'));
      const calls = await page.evaluate(() => globalThis.__calls);
      const failure = calls.find((call) => call.cmd === 'setup_page_failed');
      assert.equal(failure?.args.message, 'start: no facts');
      await page.getByRole('button', { name: 'Classic installer' }).click();
      await page.getByRole('button', { name: 'Close' }).click();
      const after = (await page.evaluate(() => globalThis.__calls)).map((call) => call.cmd);
      assert.deepEqual(after.slice(-2), ['setup_fallback', 'setup_window']);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(7, 9, 13)');
    });

    // The intro is the first frame of a fresh install; what it covers comes in the second script.
    it('tries the later parts once more when their script fails to load', async ({ open }) => {
      const { page } = await open('/setup.html', {
        init: fakeShell,
        initArg: facts('en'),
        before: (page) => {
          let refused = 0;
          return page.route('**/assets/laterParts-*', (route) => (refused++ === 0 ? route.abort() : route.continue()));
        },
      });
      await page.locator('.setup__titlebar').waitFor();
      const commands = (await page.evaluate(() => globalThis.__calls)).map((call) => call.cmd);
      assert.ok(!commands.includes('setup_page_failed'), commands.join());
    });

    it('shows the failure card, not an empty page, when the later parts fail twice', async ({ open }) => {
      const { page } = await open('/setup.html', {
        init: fakeShell,
        initArg: facts('en'),
        before: (page) => page.route('**/assets/laterParts-*', (route) => route.abort()),
      });
      await page.getByRole('alertdialog', { name: 'Part of this window stopped working' }).waitFor();
      await page.getByRole('button', { name: 'Classic installer' }).waitFor();
      const calls = await page.evaluate(() => globalThis.__calls);
      const failure = calls.find((call) => call.cmd === 'setup_page_failed');
      assert.match(failure?.args.message, /^page: TypeError: Failed to fetch dynamically imported module/);
      assert.ok(calls.some((call) => call.cmd === 'setup_ready'));
      assert.equal(await page.locator('.setup-intro, .setup__titlebar').count(), 0);
    });
  });
};
