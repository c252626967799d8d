// Ways to bring the setup page to each of its screens in Chromium, shared by the flow's browser
// tests and the screen renderer. Preview mode (no shell) plays the preview client's run; the fake
// host below stands in for the shell where facts the preview cannot give are needed.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

export const previewFolder = 'C:\\Users\\Player\\AppData\\Local\\NyxolLauncher';

/** The host's facts for a fresh install; `patch` changes any of them. */
export function hostFacts(patch = {}) {
  return {
    mode: 'install',
    version: '0.5.0',
    product: 'NyxolLauncher',
    language: 'uz',
    defaultDir: previewFolder,
    existing: null,
    launcherRunning: false,
    requiredMb: 40,
    freeMb: 118400,
    hasPayload: true,
    running: false,
    installDir: null,
    finished: null,
    ...patch,
  };
}

/**
 * Runs in the page before its scripts: the shell's page-side object, answering every command with
 * success (setup_info with the facts), recording the calls, and sending events when the test says
 * so through `__emit(channel, payload)`.
 */
export function fakeHostInit(facts) {
  const handlers = new Map();
  globalThis.__calls = [];
  globalThis.__emit = (channel, payload) => {
    for (const handler of handlers.get(channel) ?? []) handler(payload);
  };
  globalThis.__SETUP_SHELL__ = {
    invoke(cmd, args) {
      globalThis.__calls.push({ cmd, args });
      return Promise.resolve(cmd === 'setup_info' ? facts : null);
    },
    listen(channel, handler) {
      if (!handlers.has(channel)) handlers.set(channel, new Set());
      handlers.get(channel).add(handler);
      return Promise.resolve(() => handlers.get(channel).delete(handler));
    },
  };
}

export const emit = (page, channel, payload) =>
  page.evaluate(([c, p]) => globalThis.__emit(c, p), [channel, payload]);
export const calls = (page) => page.evaluate(() => globalThis.__calls.map(({ cmd }) => cmd));

/** Opens the page with the fake host and these facts. */
export const openHost = (open, facts, options = {}) => open('/setup.html', { init: fakeHostInit, initArg: facts, ...options });

/**
 * Skips the intro with Space and waits until the form is free. On a busy machine the intro may
 * have started and ended before anyone looks: then there is nothing to skip.
 */
export async function skipIntro(page) {
  await page.waitForFunction(
    () => document.querySelector('.setup') && (!document.querySelector('.intro') || document.querySelector('.intro[data-started]')),
    null,
    { timeout: 120_000 },
  );
  if ((await page.locator('.intro').count()) > 0) await page.keyboard.press('Space');
  await page.locator('.intro').waitFor({ state: 'detached', timeout: 120_000 });
}

/**
 * Waits until every animation and transition that ends has ended (entrances, the bar's glide),
 * however long a busy machine takes; the endless ones (the sky, a spinner) go on.
 */
export async function settle(page) {
  await page.evaluate(async () => {
    const ending = () =>
      document
        .getAnimations()
        .filter((animation) => animation.playState === 'running' && Number.isFinite(animation.effect?.getComputedTiming().endTime));
    // An animation that ends can start another (a caption after the entrance): a few rounds.
    for (let round = 0; round < 6 && ending().length > 0; round += 1) {
      await Promise.all(ending().map((animation) => animation.finished.catch(() => undefined)));
    }
  });
}

const focusedName = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    const label = element?.labels?.[0]?.textContent;
    return (element?.getAttribute('aria-label') || label || element?.textContent || '').trim();
  });

/** Presses Tab until the focused control is called `name`, as a keyboard user would. */
export async function tabTo(page, name) {
  const seen = [];
  for (let i = 0; i < 25; i += 1) {
    await page.keyboard.press('Tab');
    const focused = await focusedName(page);
    if (focused === name) return;
    seen.push(focused);
  }
  assert.fail(`Tab never reached "${name}"; it went through ${JSON.stringify(seen)}`);
}

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

/** The accessibility audit's serious and critical findings on the page as it is now. */
export async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in globalThis))) await page.evaluate(axeSource);
  const results = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}
