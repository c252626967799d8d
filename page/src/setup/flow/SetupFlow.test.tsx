import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { TooltipProvider } from '../../ui/components/Tooltip';
import type { SetupInfo } from '../bridge/records';
import { initTranslations, switchLanguage } from '../i18n/translations';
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
    fireEvent.click(screen.getByRole('radio', { name: 'Русский' }));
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
    expect(screen.queryByRole('alert')).toBeNull();
    host.bridge.pickDir.mockRejectedValueOnce('drive_root');
    await click('Change install folder');
    expect(screen.getByRole('alert')).toHaveTextContent('Choose a folder on the drive, not the drive itself.');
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
      expect(screen.queryByRole('alert')).toBeNull();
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
    expect(screen.getByRole('alert')).toHaveTextContent(`The install failed — ${text}`);
    fireEvent.click(screen.getByRole('radio', { name: 'O‘zbekcha' }));
    await settle();
    expect(screen.getByRole('alert')).not.toHaveTextContent('The install failed');
    expect(screen.getByRole('alert')).toHaveTextContent(text);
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
    expect(screen.getByRole('alert')).toHaveTextContent('The launcher did not open — Open it from the Start menu');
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
    expect(screen.getByRole('alert')).toHaveTextContent('The launcher did not open');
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
    await click('Classic installer');
    expect(host.bridge.fallback).toHaveBeenCalledOnce();
    await click('Try again');
    expect(button('Install')).toBeEnabled();
  });

  it('keeps one listening per channel under strict mode', () => {
    renderFlow();
    expect(host.listeners()).toEqual({ progress: 1, finished: 1 });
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
