// The setup page's screens and how to bring the page to each, shared by the screen renderer
// (tools/screens.mjs) and the accessibility checks (a11y.browser.mjs). Each screen opens on the
// fake host (flowHelpers.mjs) with these facts, at the window size the host gives it.
import { emit, skipIntro } from './flowHelpers.mjs';

export const windows = {
  fresh: { width: 1040, height: 660 },
  earlier: { width: 780, height: 540 },
  update: { width: 460, height: 220 },
};

export const older = { existing: { version: '0.2.0', dir: 'C:\\x' } };
const copying = { phase: 'copying', progress: 0.42 };

/** Refuses the later parts' script every time it is asked for. */
const failLaterParts = (page) => page.route('**/assets/laterParts-*', (route) => route.abort());
const failureShown = (page) => page.locator('.page-failure').waitFor();
const primary = (page) => page.locator('.setup__card .qo-btn--primary').click();
/** The run's own screen is up, in any language: only a run that shows can end (the flow drops an earlier run's end). */
const runShowing = (page) => page.getByRole('progressbar').first().waitFor();
export const progress = (page, event = copying) => emit(page, 'setup://progress', event);
export const finish = (page, ok) => emit(page, 'setup://finished', { ok, code: ok ? 0 : 2, dir: 'C:\\x' });

/** An update's run started from the form, on screen at this event (at 42%). */
const runShownAt = (event) => async (page) => {
  await primary(page);
  await progress(page, event);
  await page.getByText('42%').waitFor();
};

/** A fresh run started from the form, beside the tour at this event. */
const tourShownAt = (event) => async (page) => {
  await skipIntro(page);
  await primary(page);
  await progress(page, event);
  await page.locator('.tour__picture[data-active]').waitFor();
};

/** The fresh run reaches done with the tour closed; the launch choice is set on the form first. */
async function doneFresh(page, launchAfter) {
  await skipIntro(page);
  if (!launchAfter) await page.getByRole('checkbox').nth(2).click();
  await primary(page);
  await finish(page, true);
  await page.keyboard.press('Escape');
  await page.locator('.tour').waitFor({ state: 'detached' });
}

/**
 * name → { facts (patch of hostFacts), window, route(page) (before the page loads), reach(page) (from
 * the loaded page to the screen),
 * heading (the screen's heading after `reach`, when the last step changed the screen) }.
 * Headings are in English: the accessibility checks run the page in English.
 */
export const screens = {
  'welcome-fresh': { facts: {}, window: windows.fresh, reach: skipIntro, heading: 'NyxolLauncher' },
  'welcome-fresh-small': { facts: {}, window: windows.earlier, reach: skipIntro, heading: 'NyxolLauncher' },
  'welcome-existing': { facts: older, window: windows.earlier },
  'welcome-same-version': { facts: { existing: { version: '0.5.0', dir: 'C:\\x' } }, window: windows.earlier },
  'welcome-low-space': { facts: { freeMb: 39 }, window: windows.fresh, reach: skipIntro },
  'welcome-running': { facts: { ...older, launcherRunning: true }, window: windows.earlier },
  'welcome-no-payload': { facts: { hasPayload: false }, window: windows.fresh, reach: skipIntro },
  'installing-tour': { facts: {}, window: windows.fresh, heading: 'A tour of the launcher', reach: tourShownAt(copying) },
  // The one line the user must act on, beside the tour: whole, in every language.
  'installing-tour-asking': {
    facts: {},
    window: windows.fresh,
    heading: 'A tour of the launcher',
    reach: tourShownAt({ phase: 'asking', progress: 0.42 }),
  },
  installing: {
    facts: older,
    window: windows.earlier,
    heading: 'Updating NyxolLauncher',
    reach: runShownAt(copying),
  },
  'installing-after-tour': {
    facts: {},
    window: windows.fresh,
    heading: 'Installing NyxolLauncher',
    reach: async (page) => {
      await skipIntro(page);
      await primary(page);
      await progress(page);
      await page.locator('.tour').waitFor();
      await page.keyboard.press('Escape');
    },
  },
  'done-launching': { facts: {}, window: windows.fresh, heading: 'NyxolLauncher is installed', reach: (page) => doneFresh(page, true) },
  done: { facts: {}, window: windows.fresh, heading: 'NyxolLauncher is installed', reach: (page) => doneFresh(page, false) },
  failed: {
    facts: older,
    window: windows.earlier,
    heading: 'The install failed',
    reach: async (page) => {
      await primary(page);
      await runShowing(page);
      await finish(page, false);
    },
  },
  'welcome-after-retry': {
    facts: older,
    window: windows.earlier,
    heading: 'NyxolLauncher',
    reach: async (page) => {
      await primary(page);
      await runShowing(page);
      await finish(page, false);
      await page.locator('.setup__card .qo-btn--primary').click();
    },
  },
  // A page whose second script never loads: the failure card in place of the screens.
  'page-failure': { facts: {}, window: windows.fresh, route: failLaterParts, reach: failureShown, heading: 'Part of this window stopped working' },
  'page-failure-update': { facts: { mode: 'update', ...older }, window: windows.update, route: failLaterParts, reach: failureShown },
  // A question of the silent installer: its window is in front, the run's card says so.
  'installing-asking': {
    facts: older,
    window: windows.earlier,
    heading: 'Updating NyxolLauncher',
    reach: runShownAt({ phase: 'asking', progress: 0.42 }),
  },
  'update-running': { facts: { mode: 'update', ...older }, window: windows.update, reach: (page) => progress(page) },
  'update-done': { facts: { mode: 'update', ...older, finished: { ok: true, code: 0, dir: 'C:\\x' } }, window: windows.update },
  'update-failed': { facts: { mode: 'update', ...older, finished: { ok: false, code: 2, dir: 'C:\\x' } }, window: windows.update },
};
