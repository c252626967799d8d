// The page as people who do not look at it the usual way meet it, on every screen at the window
// size the host gives that screen: what a screen reader hears when the screen changes (focus on the
// new heading, the outcome in focus or in a live region), a Tab cycle with no invisible stop, forced colours (Windows' contrast themes,
// dark and light: every control's edge, state and fill in system colours), text and focus-ring
// contrast measured from pixels at noon and at every hour of the sky (with the glass blurred, and
// unblurred as WebKitGTK draws it without accelerated compositing), and nothing cut off or out of
// reach at 200% zoom or with the default text twice as large. A run's status is heard at a pace a
// listener can follow.
import assert from 'node:assert/strict';
import { emit, fakeHostInit, hostFacts, settle } from './flowHelpers.mjs';
import { clippingProblems } from './layoutChecks.mjs';
import { screens } from './screenTable.mjs';

// The sky follows the local clock; at noon it is at its brightest behind the cards.
const noon = new Date('2026-06-21T12:00:00');

// Each hour of a midsummer day: the longest day passes through every sky the clock can bring,
// from the night's to the highest sun's, with the low sun's bright horizons at dawn and dusk.
const hours = Array.from({ length: 24 }, (_, hour) => new Date(2026, 5, 21, hour));

// The screens whose text and rings lie on the cards over the sky, each at its window's size.
const overTheSky = ['welcome-fresh', 'installing-after-tour', 'done', 'failed', 'update-running', 'update-failed'];

/**
 * The glass as WebKitGTK draws it without accelerated compositing: no backdrop blur at all, and
 * the root marked so by its shell.
 */
async function withoutBackdropBlur(page) {
  await page.evaluate(() => {
    document.documentElement.setAttribute('data-qo-no-backdrop-blur', '');
    const unblurred = new CSSStyleSheet();
    unblurred.replaceSync('* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }');
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, unblurred];
  });
}

// The glass as each engine draws it. Blurred (Chromium, WebView2) at every hour; unblurred at the
// hours that tell (a clear panel fails at each but noon): the night, with stars and the moon sharp
// behind the text, the low sun's bright horizons at dawn and dusk, and the brightest sky at noon.
const unblurredHours = [0, 2, 4, 5, 12, 21, 23];
const glasses = [
  { look: 'blurred', hours, draw: async () => {} },
  { look: 'unblurred', hours: hours.filter((time) => unblurredHours.includes(time.getHours())), draw: withoutBackdropBlur },
];

// How long the sky keeps its leaving scene under the new one (frames.ts, CROSS_FADE_MS), and a
// margin.
const crossFade = 1000;

/**
 * Brings the sky to the clock's `time` and waits until it shows it, its cross-fade ended. The page
 * runs on the test's clock (`clock.install`): the cross-fade's end is the clock run on past it,
 * and its entrance animation is played to its end, rather than waited for in the wall clock's time.
 */
async function skyAt(page, time) {
  await page.evaluate(() => {
    globalThis.__skyBefore = document.querySelector('.qo-bg__scene:last-child');
  });
  await page.clock.setSystemTime(time);
  // The sky clock reads the time again when the window gets the focus.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForFunction(() => document.querySelector('.qo-bg__scene:last-child') !== globalThis.__skyBefore);
  await page.evaluate(() => {
    for (const animation of document.getAnimations()) {
      const entrance =
        animation.playState === 'running' &&
        Number.isFinite(animation.effect?.getComputedTiming().endTime) &&
        animation.effect.target?.closest?.('.qo-bg');
      if (entrance) animation.finish();
    }
  });
  await page.clock.runFor(crossFade);
  await page.waitForFunction(
    () => {
      const scenes = document.querySelectorAll('.qo-bg__scene');
      return scenes.length === 1 && scenes[0] !== globalThis.__skyBefore;
    },
    null,
    { timeout: 60_000 },
  );
  await settle(page);
}

// What the update card says of its outcome, in its status region.
const outcomes = { 'update-done': 'Done', 'update-failed': 'The update failed' };

const checked = [
  'welcome-fresh',
  'welcome-fresh-small',
  'welcome-existing',
  'welcome-after-retry',
  'installing-tour',
  'installing',
  'installing-after-tour',
  'done',
  'failed',
  'update-running',
  'update-done',
  'update-failed',
];

/**
 * The screen `name` at noon, its window's size. `clock` "fixed" holds the time still; "test" lets it
 * run and leaves it to the test to move it (the sky's hours).
 */
async function openScreen(open, name, { clock = 'fixed' } = {}) {
  const screen = screens[name];
  const facts = hostFacts({ ...screen.facts, language: 'en' });
  const opened = await open('/setup.html', {
    hash: facts.mode === 'update' ? '#/update' : '',
    viewport: screen.window,
    init: fakeHostInit,
    initArg: facts,
    before: (page) => (clock === 'fixed' ? page.clock.setFixedTime(noon) : page.clock.install({ time: noon })),
  });
  const { page } = opened;
  await page.locator('.setup, .setup-update').first().waitFor({ timeout: 60_000 });
  await page.evaluate(() => document.fonts.ready);
  if (screen.reach) await screen.reach(page);
  await settle(page);
  return { ...opened, screen };
}

/** Focus on the new screen's heading; an ended update's outcome in its status region. */
async function heard(page, name, screen) {
  const problems = [];
  if (screen.heading) {
    // The flow moves the focus once the new screen is drawn; a busy machine may take a while.
    await page
      .waitForFunction((text) => document.activeElement?.textContent?.trim() === text, screen.heading, { timeout: 10_000 })
      .catch(() => undefined);
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      return { heading: element?.matches('[data-screen-heading]') ?? false, text: element?.textContent?.trim() };
    });
    if (!focused.heading || focused.text !== screen.heading) {
      problems.push(`focus: on ${JSON.stringify(focused.text)}, not the heading ${JSON.stringify(screen.heading)}`);
    }
  }
  if (outcomes[name]) {
    const spoken = await page.locator('[role="status"]').textContent();
    if (!spoken.includes(outcomes[name])) problems.push(`outcome: the status says ${JSON.stringify(spoken)}`);
  }
  return problems;
}

/** Tab goes round the screen's controls and stops only where something shows the focus. */
async function tabCycleProblems(page) {
  // A screen with nothing to press (the update card while it runs) has no cycle at all.
  if ((await page.locator('button:not(:disabled)').count()) === 0) return [];
  const visited = [];
  for (let press = 0; press < 40; press += 1) {
    await page.keyboard.press('Tab');
    const stop = await page.evaluate(() => {
      const element = document.activeElement;
      const box = element?.getBoundingClientRect();
      const shown = element && element !== document.body && box.width > 0 && box.height > 0 && !element.closest('.sr-only');
      return { name: (element?.getAttribute('aria-label') || element?.textContent || element?.tagName || '').trim().slice(0, 30), shown };
    });
    if (visited.length > 0 && stop.name === visited[0].name && stop.shown) break;
    visited.push(stop);
  }
  const problems = visited.filter((stop) => !stop.shown).map((stop) => `a stop that shows nothing: ${stop.name}`);
  if (visited.length >= 40) problems.push(`Tab never came round: ${visited.map((stop) => stop.name).join(', ')}`);
  return problems;
}

/** Every control's edge, state and fill under forced colours, from computed styles. */
const forcedColourProblems = () => {
  // Any CSS colour (rgb, oklab, a system colour) as the sRGB bytes a 2D canvas paints for it.
  const paint = new OffscreenCanvas(1, 1).getContext('2d', { willReadFrequently: true });
  const rgb = (text) => {
    paint.clearRect(0, 0, 1, 1);
    paint.fillStyle = text;
    paint.fillRect(0, 0, 1, 1);
    return [...paint.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  };
  const luminance = ([r, g, b]) => {
    const channel = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const contrast = (a, b) => {
    const [x, y] = [luminance(rgb(a)), luminance(rgb(b))].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  const probe = document.createElement('div');
  probe.style.cssText = 'background: Canvas; color: CanvasText';
  document.body.append(probe);
  const canvas = getComputedStyle(probe).backgroundColor;
  probe.remove();
  const problems = [];
  const shown = (element) => element.getClientRects().length > 0 && !element.closest('.sr-only');
  const edge = (element, what) => {
    const style = getComputedStyle(element);
    const line = parseFloat(style.borderTopWidth) >= 1 && style.borderTopStyle !== 'none'
      ? style.borderTopColor
      : parseFloat(style.outlineWidth) >= 1 && style.outlineStyle !== 'none' ? style.outlineColor : null;
    if (line === null) problems.push(`${what}: no edge`);
    else if (contrast(line, canvas) < 3) problems.push(`${what}: edge ${line} on ${canvas}`);
  };
  const name = (element) => element.getAttribute('aria-label') || element.textContent.trim();
  for (const button of document.querySelectorAll('button.qo-btn')) if (shown(button)) edge(button, `button ${name(button)}`);
  for (const box of document.querySelectorAll('[role="checkbox"]')) {
    if (!shown(box)) continue;
    edge(box, `checkbox ${name(box.closest('label') ?? box)}`);
    if (box.getAttribute('aria-checked') === 'true') {
      const fill = getComputedStyle(box).backgroundColor;
      const tick = getComputedStyle(box.querySelector('svg')).color;
      if (contrast(fill, canvas) < 3) problems.push(`checked checkbox: fill ${fill} on ${canvas}`);
      if (contrast(tick, fill) < 3) problems.push(`checked checkbox: tick ${tick} on ${fill}`);
    }
  }
  for (const group of document.querySelectorAll('[role="radiogroup"]')) {
    edge(group, 'radio group');
    const chosen = group.querySelector('[aria-checked="true"]');
    const thumb = getComputedStyle(chosen.querySelector('.qo-segmented__thumb')).backgroundColor;
    if (contrast(thumb, canvas) < 3) problems.push(`chosen radio: ${thumb} on ${canvas}`);
    if (contrast(getComputedStyle(chosen).color, thumb) < 4.5) problems.push('chosen radio: its text on its fill');
  }
  for (const bar of document.querySelectorAll('[role="progressbar"]')) {
    if (!shown(bar)) continue;
    edge(bar, `progress bar ${name(bar)}`);
    const fill = getComputedStyle(bar.firstElementChild).backgroundColor;
    const track = getComputedStyle(bar).backgroundColor;
    if (contrast(fill, track) < 3) problems.push(`progress bar ${name(bar)}: fill ${fill} on ${track}`);
  }
  const percent = document.querySelector('.setup-update__percent');
  if (percent && getComputedStyle(percent).display === 'none') problems.push('update card: no percentage');
  return problems;
};

/**
 * Text and focus-ring contrast from pixels: the screen is taken once with its text and rings
 * hidden, and each text's colour (and each ring's) is laid over every pixel behind it.
 */
async function contrastProblems(page) {
  // The tour's pictures move from frame to frame: held still, so both takes see the same pixels.
  const playing = page.getByRole('button', { name: 'Pause' });
  if ((await page.locator('.tour').count()) > 0 && (await playing.count()) > 0) await playing.click();
  await page.evaluate(() => document.getAnimations().forEach((animation) => animation.pause()));
  const subjects = await page.evaluate(() => {
    const opacity = (element) => {
      let product = 1;
      for (let node = element; node; node = node.parentElement) product *= Number(getComputedStyle(node).opacity);
      return product;
    };
    const texts = [];
    for (const element of document.querySelectorAll('body *')) {
      if (element.closest('.sr-only, .qo-bg, svg, :disabled, [aria-disabled="true"]')) continue;
      const nodes = [...element.childNodes].filter((node) => node.nodeType === 3 && node.textContent.trim());
      if (nodes.length === 0) continue;
      const style = getComputedStyle(element);
      const colour = style.webkitTextFillColor || style.color;
      if (/^(transparent|rgba\(0, 0, 0, 0\))$/.test(colour) || style.visibility !== 'visible') continue;
      const range = document.createRange();
      const rects = nodes.flatMap((node) => {
        range.selectNodeContents(node);
        return [...range.getClientRects()];
      });
      const box = rects.filter((rect) => rect.width > 0 && rect.height > 0);
      if (box.length === 0) continue;
      const size = parseFloat(style.fontSize);
      const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
      texts.push({
        text: element.textContent.trim().slice(0, 40),
        colour,
        opacity: opacity(element),
        need: large ? 3 : 4.5,
        rects: box.map((rect) => [rect.left, rect.top, rect.right, rect.bottom]),
      });
    }
    return texts;
  });
  // Rings: read while each control has the keyboard's focus (a key press first makes the focus
  // the keyboard's); their pixels are taken before any ring shows.
  await page.keyboard.press('Tab');
  const rings = await page.evaluate(() => {
    const found = [];
    for (const control of document.querySelectorAll('button, [role="radio"], [role="checkbox"], a[href]')) {
      if (control.disabled || control.getClientRects().length === 0 || control.closest('.sr-only')) continue;
      // Rings over the tour's pictures stand on their own dark edge, and the pictures neither follow
      // the sky nor hold one frame from run to run: only rings over the sky and the cards count here.
      if (control.closest('.tour__stage')) continue;
      control.focus();
      const style = getComputedStyle(control);
      const width = parseFloat(style.outlineWidth);
      if (style.outlineStyle === 'none' || width === 0) {
        found.push({ control: control.getAttribute('aria-label') || control.textContent.trim(), missing: true });
        continue;
      }
      const rect = control.getBoundingClientRect();
      found.push({
        control: control.getAttribute('aria-label') || control.textContent.trim(),
        colour: style.outlineColor,
        rect: [rect.left, rect.top, rect.right, rect.bottom],
        offset: parseFloat(style.outlineOffset),
        width,
      });
    }
    document.activeElement?.blur();
    return found;
  });
  // The take below is of the screen with no ring drawn: nothing may hold the keyboard's focus. A
  // screen that has just changed hands the focus to its heading on the next frame: let go again.
  await page.waitForFunction(() => {
    document.activeElement?.blur();
    return !document.querySelector(':focus-visible');
  });
  // A constructed sheet: the page's policy refuses inline style elements.
  await page.evaluate(() => {
    const hide = new CSSStyleSheet();
    hide.replaceSync(`*, *::before, *::after { color: transparent !important; -webkit-text-fill-color: transparent !important;
      text-shadow: none !important; caret-color: transparent !important; }`);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, hide];
  });
  // Rings and colours fade out by transitions, which a busy machine may still be playing.
  await settle(page);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const shot = (await page.screenshot()).toString('base64');
  // The text comes back, so that the screen can be measured again under another sky.
  await page.evaluate(() => {
    document.adoptedStyleSheets = document.adoptedStyleSheets.slice(0, -1);
  });
  return page.evaluate(
    async ({ shot, subjects, rings }) => {
      const bytes = Uint8Array.from(atob(shot), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const { data, width, height } = context.getImageData(0, 0, bitmap.width, bitmap.height);
      const channel = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
      const luminance = (r, g, b) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
      const ratio = (a, b) => (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      // Any CSS colour (rgb, oklch, color-mix) as the sRGB bytes and alpha a 2D canvas paints for it.
      const paint = new OffscreenCanvas(1, 1).getContext('2d', { willReadFrequently: true });
      const parse = (text) => {
        paint.clearRect(0, 0, 1, 1);
        paint.fillStyle = text;
        paint.fillRect(0, 0, 1, 1);
        const [r, g, b, a] = paint.getImageData(0, 0, 1, 1).data;
        return [r, g, b, a / 255];
      };
      /** The lowest contrast of `colour` laid over the pixels of `inside` and not of `outside`. */
      const lowest = (colour, alpha, inside, outside) => {
        const [r, g, b] = colour;
        let worst = Infinity;
        const [l, t, rt, bt] = inside.map(Math.round);
        for (let y = Math.max(0, t); y < Math.min(height, bt); y += 1) {
          for (let x = Math.max(0, l); x < Math.min(width, rt); x += 1) {
            if (outside && x >= outside[0] && x < outside[2] && y >= outside[1] && y < outside[3]) continue;
            const i = (y * width + x) * 4;
            const [br, bg, bb] = [data[i], data[i + 1], data[i + 2]];
            const over = luminance(r * alpha + br * (1 - alpha), g * alpha + bg * (1 - alpha), b * alpha + bb * (1 - alpha));
            worst = Math.min(worst, ratio(over, luminance(br, bg, bb)));
          }
        }
        return worst;
      };
      const problems = [];
      for (const subject of subjects) {
        const [r, g, b, a] = parse(subject.colour);
        const worst = Math.min(...subject.rects.map((rect) => lowest([r, g, b], a * subject.opacity, rect)));
        if (worst < subject.need) problems.push(`text "${subject.text}": ${worst.toFixed(2)}:1, needs ${subject.need}:1`);
      }
      for (const ring of rings) {
        if (ring.missing) {
          problems.push(`focus ring of "${ring.control}": none`);
          continue;
        }
        const [r, g, b, a] = parse(ring.colour);
        const [l, t, rt, bt] = ring.rect;
        const inner = ring.offset;
        const outer = ring.offset + ring.width;
        const worst = lowest([r, g, b], a, [l - outer, t - outer, rt + outer, bt + outer], [l - inner, t - inner, rt + inner, bt + inner]);
        if (worst < 3) problems.push(`focus ring of "${ring.control}": ${worst.toFixed(2)}:1, needs 3:1`);
      }
      return problems;
    },
    { shot, subjects, rings },
  );
}

export default ({ describe, it }) => {
  describe('every hour of the sky', () => {
    for (const glass of glasses) {
      for (const name of overTheSky) {
        it(`${name}, ${glass.look}: text and focus rings readable at each hour`, async ({ open }) => {
          const { page } = await openScreen(open, name, { clock: 'test' });
          await glass.draw(page);
          const problems = [];
          for (const time of glass.hours) {
            await skyAt(page, time);
            const hour = `${String(time.getHours()).padStart(2, '0')}:00`;
            problems.push(...(await contrastProblems(page)).map((problem) => `${hour}: ${problem}`));
          }
          assert.deepEqual(problems, []);
        });
      }
    }
  });

  describe('every screen', () => {
    for (const name of checked) {
      it(`${name}: heard, Tab goes round, drawn in forced colours, readable at noon, whole at 200%`, async ({ open }) => {
        const { page, screen } = await openScreen(open, name);
        const problems = (await heard(page, name, screen)).map((problem) => `heard: ${problem}`);
        problems.push(...(await tabCycleProblems(page)).map((problem) => `keyboard: ${problem}`));
        for (const colorScheme of ['dark', 'light']) {
          await page.emulateMedia({ forcedColors: 'active', colorScheme });
          await settle(page);
          problems.push(...(await page.evaluate(forcedColourProblems)).map((problem) => `forced ${colorScheme}: ${problem}`));
        }
        await page.emulateMedia({ forcedColors: 'none', colorScheme: 'dark' });
        // Large text: the page zoomed to 200% (half the room in page pixels), then the default
        // text size doubled in the window's own size.
        await page.setViewportSize({ width: screen.window.width / 2, height: screen.window.height / 2 });
        problems.push(...(await page.evaluate(clippingProblems)).map((problem) => `zoom 200%: ${problem}`));
        await page.setViewportSize(screen.window);
        const devtools = await page.context().newCDPSession(page);
        await devtools.send('Page.setFontSizes', { fontSizes: { standard: 32, fixed: 26 } });
        problems.push(...(await page.evaluate(clippingProblems)).map((problem) => `text 200%: ${problem}`));
        await devtools.send('Page.setFontSizes', { fontSizes: { standard: 16, fixed: 13 } });
        await page.evaluate(() => document.querySelector('.setup__body')?.scrollTo(0, 0));
        await settle(page);
        problems.push(...(await contrastProblems(page)).map((problem) => `noon: ${problem}`));
        assert.deepEqual(problems, []);
      });
    }
  });
};
