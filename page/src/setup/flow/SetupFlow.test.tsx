import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../ui/components/Tooltip';
import type { SetupInfo } from '../bridge/records';
import { initTranslations, switchLanguage } from '../i18n/translations';
import { heard } from '../status/pageVoice';
import { SetupFlow } from './SetupFlow';
import { fakeHost, freshInfo, type FakeHost } from './testing/fakeBridge';

const current = vi.hoisted(() => ({ bridge: null as unknown }));
vi.mock('../bridge/setupBridge', () => ({
  get setupBridge() {
    return current.bridge;
  },
}));
vi.mock('../readySignal', () => ({ pageReady: () => Promise.resolve() }));

let host: FakeHost;

beforeAll(async () => {
  await initTranslations('en');
  // jsdom decodes no pictures and draws nothing; the tour copes with both.
  HTMLImageElement.prototype.decode = () => Promise.resolve();
  HTMLCanvasElement.prototype.getContext = (() => null) as never;
});

function reduceMotion(reduce: boolean) {
  window.matchMedia = ((query: string) => ({ matches: reduce && query.includes('reduce'), media: query, addEventListener() {}, removeEventListener() {} })) as never;
}

beforeEach(() => {
  vi.useFakeTimers();
  host = fakeHost();
  current.bridge = host.bridge;
  reduceMotion(true);
  switchLanguage('en');
});

afterEach(() => vi.useRealTimers());

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function renderFlow(info: Partial<SetupInfo> = {}) {
  const onInstallingChange = vi.fn();
  const view = render(
    <StrictMode>
      <TooltipProvider>
        <SetupFlow info={{ ...freshInfo, ...info }} onInstallingChange={onInstallingChange} />
      </TooltipProvider>
    </StrictMode>,
  );
  return { ...view, onInstallingChange };
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const click = async (name: string | RegExp) => {
  fireEvent.click(button(name));
  await settle();
};
/** The form's or the card's one critical banner, or null. */
const banner = () => document.querySelector('.qo-banner--critical');
const checkbox = (name: string) => within(screen.getByText(name).closest('label')!).getByRole('checkbox');

describe('the form', () => {
  it.each([
    ['fresh', {}, 'Install', ['Desktop shortcut', 'Start menu shortcut', 'Start it when done'], false, /Needs 40 MB · Free: 115[.,]6 GB/],
    ['older version', { existing: { version: '0.2.0', dir: 'C:\\x' } }, 'Update', ['Start it when done'], true, /updated in place/],
    ['same version', { existing: { version: '0.5.0', dir: 'C:\\x' } }, 'Reinstall', ['Start it when done'], true, /updated in place/],
  ])('%s install', (_name, info, primary, toggles, changeDisabled, line) => {
    renderFlow(info);
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('NyxolLauncher');
    expect(button(primary)).toBeEnabled();
    expect(screen.getAllByRole('checkbox').map((box) => box.closest('label')!.textContent)).toEqual(toggles);
    expect(button('Change install folder')).toHaveProperty('disabled', changeDisabled);
    expect(screen.getByText(line)).toBeInTheDocument();
    expect(screen.queryByText('replaces 0.2.0') !== null).toBe(primary === 'Update');
  });

  it.each([
    ['enough space when equal', { freeMb: 40 }, [], true],
    ['one MiB short', { freeMb: 39 }, ['There isn’t enough space on this drive — choose another folder.'], false],
    ['no payload', { hasPayload: false }, ['This is a developer build: there is no installer inside, only the window.'], false],
    ['launcher running', { launcherRunning: true }, ['NyxolLauncher is open — the install closes it and opens it again afterwards.'], true],
  ])('%s', (_name, info, banners, enabled) => {
    renderFlow(info);
    const shown = [...document.querySelectorAll('.qo-banner__title')].map((title) => title.textContent);
    expect(shown).toEqual(banners);
    expect(button('Install')).toHaveProperty('disabled', !enabled);
  });

  it('sends the choices of the moment; a toggle counts only an exact true', async () => {
    renderFlow();
    fireEvent.click(checkbox('Desktop shortcut'));
    fireEvent.click(checkbox('Start it when done'));
    const russian = screen.getByRole('radio', { name: 'Русский' });
    // Each language's name is marked with its language, so a screen reader says it in that voice.
    expect(russian.querySelector('[lang="ru"]')).toHaveTextContent('Русский');
    fireEvent.click(russian);
    await settle();
    fireEvent.click(button('Установить'));
    await settle();
    expect(host.bridge.install).toHaveBeenCalledWith({
      dir: freshInfo.defaultDir,
      desktopShortcut: false,
      startMenuShortcut: true,
      language: 'ru',
      launchAfter: false,
    });
  });

  it('a picked folder shows at once and its free space when measured; a failed query shows "—"', async () => {
    let measure: (value: number | null) => void = () => {};
    host.bridge.pickDir.mockResolvedValue('D:\\Games');
    host.bridge.freeSpace.mockReturnValue(new Promise((resolve) => (measure = resolve)));
    renderFlow({ freeMb: 10 });
    expect(button('Install')).toBeDisabled();
    await click('Change install folder');
    expect(host.bridge.pickDir).toHaveBeenCalledWith(freshInfo.defaultDir);
    expect(screen.getByTitle('D:\\Games')).toBeInTheDocument();
    expect(button('Install')).toBeDisabled();
    await act(async () => measure(2048));
    expect(screen.getByText(/Free: 2[.,]0 GB/)).toBeInTheDocument();
    expect(button('Install')).toBeEnabled();

    host.bridge.pickDir.mockResolvedValue('E:\\');
    host.bridge.freeSpace.mockRejectedValue('no drive');
    await click('Change install folder');
    expect(screen.getByText(/Free: —/)).toBeInTheDocument();
  });

  it('a cancelled or refused pick keeps the folder and asks for no space; a refusal says why', async () => {
    renderFlow();
    host.bridge.pickDir.mockResolvedValueOnce('').mockResolvedValueOnce(null);
    await click('Change install folder');
    await click('Change install folder');
    expect(banner()).toBeNull();
    host.bridge.pickDir.mockRejectedValueOnce('drive_root');
    await click('Change install folder');
    expect(banner()).toHaveTextContent('Choose a folder on the drive, not the drive itself.');
    expect(screen.getByTitle(freshInfo.defaultDir)).toBeInTheDocument();
    expect(host.bridge.freeSpace).not.toHaveBeenCalled();
  });

  it('a pick answered after the run started leaves the run on screen and its folder as it was', async () => {
    const answers: ((value: string | null) => void)[] = [];
    const refusals: ((reason: unknown) => void)[] = [];
    host.bridge.pickDir.mockImplementation(
      () => new Promise((resolve, reject) => (answers.push(resolve), refusals.push(reject))),
    );
    renderFlow();
    for (const answer of [() => answers[0]!('E:\\Other\\NyxolLauncher'), () => refusals[1]!('drive_root')]) {
      await click('Change install folder');
      await click('Install');
      await act(async () => answer());
      await settle();
      expect(screen.queryByRole('button', { name: 'Install' })).toBeNull();
      await host.finish({ ok: false, code: 2 });
      await click('Try again');
      expect(screen.getByTitle(freshInfo.defaultDir)).toBeInTheDocument();
      expect(banner()).toBeNull();
    }
    expect(host.bridge.freeSpace).not.toHaveBeenCalled();
  });

  it('the classic installer link hands over', async () => {
    renderFlow();
    await click('Classic installer');
    expect(host.bridge.fallback).toHaveBeenCalledOnce();
  });
});

describe('a refused install', () => {
  it.each([
    ['busy', 'An install is already running.'],
    ['Access is denied.', 'Something went wrong. Try again, or open the classic installer.'],
  ])('%j returns to the form with its text, fixed across a language switch', async (reason, text) => {
    host.bridge.install.mockRejectedValue(reason);
    const { onInstallingChange } = renderFlow();
    await click('Install');
    expect(onInstallingChange).toHaveBeenLastCalledWith(false);
    expect(onInstallingChange).toHaveBeenCalledWith(true);
    expect(banner()).toHaveTextContent(`The install failed — ${text}`);
    expect(heard()).toBe(`The install failed. ${text}`);
    fireEvent.click(screen.getByRole('radio', { name: 'O‘zbekcha' }));
    await settle();
    expect(banner()).not.toHaveTextContent('The install failed');
    expect(banner()).toHaveTextContent(text);
    // Heard once: the switch says nothing again.
    expect(heard()).toBe(`The install failed. ${text}`);
  });
});

describe('the run', () => {
  it('shows the phase, the percentage rounded half up and the same value on the bar', async () => {
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    await click('Update');
    expect(screen.getByText('Updating NyxolLauncher')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).not.toHaveAttribute('aria-valuenow');
    expect(screen.queryByRole('button', { name: 'Watch the tour again' })).toBeNull();
    for (const [fraction, percent] of [[0.125, '13'], [0.285, '29']] as const) {
      await host.progress({ phase: 'copying', progress: fraction });
      expect(screen.getByText('Copying files…')).toBeInTheDocument();
      expect(screen.getByText(`${percent}%`)).toBeInTheDocument();
      expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', percent);
    }
    await host.progress({ phase: 'finishing', progress: null });
    expect(screen.queryByText(/%$/)).toBeNull();
    expect(screen.getByRole('progressbar')).toHaveAttribute('data-state', 'indeterminate');
  });

  it.each([
    ['asking', 'The installer is asking something — answer in its window.'],
    ['stalled', 'The installer is still working…'],
  ])('says what the host sees of the installer: %s', async (phase, line) => {
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    await click('Update');
    await host.progress({ phase, progress: 0.3 });
    expect(screen.getByText(line)).toBeInTheDocument();
    expect(screen.getByText('30%')).toBeInTheDocument();
  });

  it('a fresh install opens the tour; a good finish launches only once the tour closes', async () => {
    const { onInstallingChange } = renderFlow();
    await click('Install');
    expect(screen.getByRole('region', { name: 'A tour of the launcher' })).toBeInTheDocument();
    expect(onInstallingChange).toHaveBeenLastCalledWith(true);
    await host.finish({ ok: true, code: 0 });
    expect(onInstallingChange).toHaveBeenLastCalledWith(false);
    expect(host.bridge.launch).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('region', { name: 'A tour of the launcher' })).toBeNull();
    expect(screen.getByText('Starting…')).toBeInTheDocument();
    expect(host.bridge.launch).toHaveBeenCalledOnce();
    await settle(1399);
    expect(host.bridge.window).not.toHaveBeenCalled();
    await settle(1);
    expect(host.bridge.window).toHaveBeenCalledWith('close');
  });

  it('a failed launch from the tour closes it and leaves done with the hint and its buttons, trying no more', async () => {
    host.bridge.launch.mockRejectedValue('not installed');
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderFlow();
    await click('Install');
    await host.finish({ ok: true, code: 0 });
    await click('Open the launcher');
    expect(log).toHaveBeenCalledWith('setup_launch failed', 'not installed');
    expect(screen.queryByRole('region', { name: 'A tour of the launcher' })).toBeNull();
    expect(screen.queryByText('Starting…')).toBeNull();
    expect(document.querySelector('.qo-spinner')).toBeNull();
    expect(button('Start')).toBeEnabled();
    expect(banner()).toHaveTextContent('The launcher did not open — Open it from the Start menu');
    await settle(5000);
    expect(host.bridge.launch).toHaveBeenCalledOnce();
    expect(host.bridge.window).not.toHaveBeenCalled();
  });

  it('with launchAfter off, done offers close, start and the replay; the replayed tour closes back to done', async () => {
    renderFlow();
    fireEvent.click(checkbox('Start it when done'));
    await click('Install');
    await click('Skip');
    await host.finish({ ok: true, code: 0 });
    expect(screen.getByText('Open the launcher now, or later from its shortcut.')).toBeInTheDocument();
    await click('Watch the tour again');
    expect(screen.getByText('Installed')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'Escape' });
    await settle();
    expect(screen.getByText('NyxolLauncher is installed')).toBeInTheDocument();
    expect(host.bridge.launch).not.toHaveBeenCalled();
    await click('Close');
    expect(host.bridge.window).toHaveBeenCalledWith('close');
    await click('Start');
    expect(host.bridge.launch).toHaveBeenCalledOnce();
    expect(host.bridge.window).toHaveBeenLastCalledWith('close');
  });

  it('a failed automatic launch shows the done card buttons with the reason, not "Starting…" for ever', async () => {
    host.bridge.launch.mockRejectedValue('not installed');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    await click('Update');
    await host.finish({ ok: true, code: 0 });
    await settle(2000);
    expect(screen.getByText('NyxolLauncher updated to 0.5.0')).toBeInTheDocument();
    expect(screen.queryByText('Starting…')).toBeNull();
    expect(document.querySelector('.qo-spinner')).toBeNull();
    expect(banner()).toHaveTextContent('The launcher did not open');
    expect(host.bridge.window).not.toHaveBeenCalled();
    host.bridge.launch.mockResolvedValue(null);
    await click('Start');
    expect(host.bridge.launch).toHaveBeenCalledTimes(2);
    expect(host.bridge.window).toHaveBeenCalledWith('close');
  });

  it("the tour's own Open and then the tour's end start the launcher once", async () => {
    renderFlow();
    await click('Install');
    await host.finish({ ok: true, code: 0 });
    await click('Open the launcher');
    expect(host.bridge.window).toHaveBeenCalledWith('close');
    fireEvent.keyDown(window, { key: 'Escape' });
    await settle(5000);
    expect(host.bridge.launch).toHaveBeenCalledOnce();
  });

  it('a bad finish with the tour open shows failed; retry resets first and keeps the choices', async () => {
    let answerReset: (value: unknown) => void = () => {};
    host.bridge.reset.mockReturnValue(new Promise((resolve) => (answerReset = resolve)));
    renderFlow();
    fireEvent.click(checkbox('Desktop shortcut'));
    await click('Install');
    await host.finish({ ok: false, code: 2 });
    expect(screen.queryByRole('region', { name: 'A tour of the launcher' })).toBeNull();
    expect(screen.getByText(/stopped with code 2/)).toBeInTheDocument();
    await click('Try again');
    expect(screen.getByText(/stopped with code 2/)).toBeInTheDocument();
    await act(async () => answerReset(null));
    expect(checkbox('Desktop shortcut')).toHaveAttribute('aria-checked', 'false');
    await click('Install');
    expect(host.bridge.install).toHaveBeenCalledTimes(2);
  });

  it('a refused reset does not stop the retry', async () => {
    host.bridge.reset.mockRejectedValue('busy');
    renderFlow();
    await click('Install');
    await host.finish({ ok: false, code: 1 });
    await click('Try again');
    expect(button('Install')).toBeEnabled();
  });

  it.each([
    [-1, 'The installer could not be written to the temporary folder.'],
    [-3, 'The installer inside this setup is damaged; nothing was started. Download the setup again.'],
    [-4, 'The installer reported success, but the launcher is not in the folder.'],
    [2, 'The installer stopped with code 2.'],
  ])('a run that ends with %i says why in a sentence of its own, on the card and to a screen reader', async (code, reason) => {
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    await click('Update');
    await host.finish({ ok: false, code });
    expect(screen.getByText(`${reason} Try again, or open the classic installer.`)).toBeInTheDocument();
    expect(heard()).toBe(`The install failed. ${reason}`);
  });

  it('keeps one listening per channel under strict mode', () => {
    renderFlow();
    expect(host.listeners()).toEqual({ progress: 1, finished: 1 });
  });
});

describe('the classic installer', () => {
  const held = () => {
    let answer: (refusal?: unknown) => void = () => {};
    host.bridge.fallback.mockReturnValue(
      new Promise((resolve, reject) => (answer = (refusal) => (refusal === undefined ? resolve(null) : reject(refusal)))),
    );
    return (refusal?: unknown) => act(async () => answer(refusal));
  };

  it.each([
    ['busy', 'The classic installer can open once the install has ended.'],
    ['Access is denied.', 'The classic installer could not be written or started. Try again in a moment, or download the setup again.'],
    ['The process cannot access the file because it is being used by another process.', 'The classic installer could not be written or started. Try again in a moment, or download the setup again.'],
  ])('refused with %j: waits while the host writes it, then says why in the page words', async (refusal, words) => {
    const answer = held();
    renderFlow();
    await click('Classic installer');
    const link = button('Opening the classic installer…');
    expect(link).toHaveAttribute('aria-disabled', 'true');
    // Install meanwhile neither starts a run nor flashes the tour.
    expect(button('Install')).toBeDisabled();
    fireEvent.click(link);
    expect(host.bridge.fallback).toHaveBeenCalledOnce();
    await answer(refusal);
    expect(banner()).toHaveTextContent(`Classic installer — ${words}`);
    expect(heard()).toBe(words);
    expect(button('Install')).toBeEnabled();
    expect(screen.queryByRole('region', { name: 'A tour of the launcher' })).toBeNull();
    expect(host.bridge.install).not.toHaveBeenCalled();
  });

  it('once the host has it, the form keeps waiting: the window is going away', async () => {
    const answer = held();
    renderFlow();
    await click('Classic installer');
    await answer();
    expect(button('Opening the classic installer…')).toHaveAttribute('aria-disabled', 'true');
    expect(button('Install')).toBeDisabled();
  });

  it('from the failed card: pending on its own button, the refusal in words, Try again still there', async () => {
    const answer = held();
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    await click('Update');
    await host.finish({ ok: false, code: 2 });
    await click('Classic installer');
    expect(button('Opening the classic installer…')).toHaveAttribute('aria-disabled', 'true');
    await answer('Access is denied.');
    expect(banner()).toHaveTextContent('could not be written or started');
    expect(banner()).not.toHaveTextContent('Access is denied');
    await click('Try again');
    expect(button('Update')).toBeEnabled();
  });
});

describe('presses that come twice', () => {
  it('a second Start waits for the first launch: the window closes only once it has answered, and stays when it fails', async () => {
    let answer: (ok: boolean) => void = () => {};
    host.bridge.launch.mockReturnValue(new Promise((resolve, reject) => (answer = (ok) => (ok ? resolve(null) : reject('not installed')))));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' } });
    fireEvent.click(checkbox('Start it when done'));
    await click('Update');
    await host.finish({ ok: true, code: 0 });
    await click('Start');
    await click('Start');
    expect(host.bridge.launch).toHaveBeenCalledOnce();
    expect(host.bridge.window).not.toHaveBeenCalled();
    await act(async () => answer(false));
    await settle();
    expect(host.bridge.window).not.toHaveBeenCalled();
    expect(banner()).toHaveTextContent('The launcher did not open');
  });

  it('one folder dialog at a time; a free-space answer for a folder left behind is dropped', async () => {
    const picks: ((dir: string) => void)[] = [];
    const measures = new Map<string, (freeMb: number) => void>();
    host.bridge.pickDir.mockImplementation(() => new Promise((resolve) => picks.push(resolve)));
    host.bridge.freeSpace.mockImplementation((dir) => new Promise((resolve) => measures.set(dir, resolve)));
    renderFlow();
    await click('Change install folder');
    await click('Change install folder');
    expect(host.bridge.pickDir).toHaveBeenCalledOnce();
    await act(async () => picks[0]!('D:\\Slow'));
    await click('Change install folder');
    await act(async () => picks[1]!('E:\\Fast'));
    await act(async () => measures.get('E:\\Fast')!(39));
    expect(screen.getByText(/Free: 39 MB/)).toBeInTheDocument();
    await act(async () => measures.get('D:\\Slow')!(900_000));
    expect(screen.getByText(/Free: 39 MB/)).toBeInTheDocument();
    expect(button('Install')).toBeDisabled();
    expect(heard()).toBe('There isn’t enough space on this drive — choose another folder.');
  });

  it('measures the folder again when the window gets the focus back: space freed elsewhere counts', async () => {
    host.bridge.freeSpace.mockResolvedValue(500);
    renderFlow({ existing: { version: '0.2.0', dir: 'C:\\x' }, freeMb: 10 });
    expect(button('Update')).toBeDisabled();
    expect(banner()).toHaveTextContent('free some up');
    await act(async () => window.dispatchEvent(new Event('focus')));
    await settle();
    expect(host.bridge.freeSpace).toHaveBeenCalledWith(freshInfo.defaultDir);
    expect(button('Update')).toBeEnabled();
  });
});

describe('the intro', () => {
  it('plays over the form of a fresh install on the body, and hands over to the form when done', async () => {
    reduceMotion(false);
    const { container } = renderFlow();
    const overlay = document.querySelector('.intro')!;
    expect(overlay.parentElement).toBe(document.body);
    expect(container.contains(overlay)).toBe(false);
    expect(button('Install')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'Escape', code: 'Escape' });
    await settle(400);
    expect(document.querySelector('.intro')).toBeNull();
  });

  it.each([
    ['reduced motion', true, {}],
    ['an existing install', false, { existing: { version: '0.2.0', dir: 'C:\\x' } }],
  ])('%s starts on the form', (_name, reduce, info) => {
    reduceMotion(reduce);
    renderFlow(info);
    expect(document.querySelector('.intro')).toBeNull();
  });
});
