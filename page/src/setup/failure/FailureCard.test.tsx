import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeHost, freshInfo, type FakeHost } from '../flow/testing/fakeBridge';
import { heard } from '../status/pageVoice';
import { ErrorBoundary } from './ErrorBoundary';
import { FailureCard } from './FailureCard';

const current = vi.hoisted(() => ({ bridge: null as unknown }));
vi.mock('../bridge/setupBridge', () => ({
  get setupBridge() {
    return current.bridge;
  },
}));

let host: FakeHost;

beforeEach(() => {
  host = fakeHost();
  current.bridge = host.bridge;
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

function Broken(): never {
  throw new TypeError('scene is undefined');
}

async function renderBroken(language: string) {
  render(
    <StrictMode>
      <ErrorBoundary where="screen tour" fallback={<FailureCard language={language} />}>
        <p>before</p>
        <Broken />
      </ErrorBoundary>
    </StrictMode>,
  );
  await act(async () => {});
}

describe('a render that throws', () => {
  it('shows the failure card in the page language and reports the message and stack to the host', async () => {
    await renderBroken('ru');
    expect(screen.queryByText('before')).toBeNull();
    expect(screen.getByRole('alertdialog', { name: 'Часть окна перестала работать' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Классический установщик' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Закрыть' })).toBeEnabled();
    const [message, stack] = host.bridge.pageFailed.mock.calls[0] as [string, string];
    expect(message).toBe('screen tour: TypeError: scene is undefined');
    expect(stack).toMatch(/TypeError: scene is undefined[^]*components:[^]*Broken/);
    // Painted, the card shows the window: the host would otherwise count the page as broken.
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    expect(host.bridge.ready).toHaveBeenCalledOnce();
  });

  it('falls back to the page own language for a language it does not know', async () => {
    await renderBroken('de');
    expect(screen.getByRole('button', { name: 'Klassik o‘rnatuvchi' })).toBeEnabled();
  });
});

describe('the failure card', () => {
  it('takes the focus as it appears', async () => {
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: 'Part of this window stopped working' }));
  });

  it.each([
    ['busy', 'en', 'The classic installer can open once the install has ended.'],
    ['Access is denied.', 'en', 'The classic installer could not be written or started. Try again in a moment, or download the setup again.'],
    ['Access is denied.', 'ru', 'Не удалось записать или запустить классический установщик. Попробуйте чуть позже или скачайте установку заново.'],
  ])('a hand-over refused with %j waits, then says why in %s; the card stays', async (reason, language, words) => {
    let refuse: (reason: unknown) => void = () => {};
    host.bridge.fallback.mockReturnValueOnce(new Promise((_, reject) => (refuse = reject)));
    render(<FailureCard language={language} />);
    await act(async () => {});
    const button = screen.getAllByRole('button')[0]!;
    fireEvent.click(button);
    expect(button).toHaveAttribute('aria-disabled', 'true');
    fireEvent.click(button);
    await act(async () => refuse(reason));
    expect(screen.getByText(words)).toBeInTheDocument();
    expect(heard()).toBe(words);
    expect(host.bridge.fallback).toHaveBeenCalledOnce();
  });

  it('hands over and closes', async () => {
    render(<FailureCard language="en" />);
    await act(async () => {});
    fireEvent.click(screen.getByRole('button', { name: 'Classic installer' }));
    await act(async () => {});
    expect(screen.getByRole('button', { name: 'Opening the classic installer…' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(host.bridge.fallback).toHaveBeenCalledOnce();
    expect(host.bridge.window).toHaveBeenCalledWith('close');
  });

  it('keeps a run in progress reachable: its progress shown, said at a listener\'s pace, then its result; no hand-over while it runs', async () => {
    vi.useFakeTimers();
    host.bridge.info.mockResolvedValue({ ...freshInfo, running: true });
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(screen.getByText('The install goes on…')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Classic installer' })).toBeNull();
    host.progress({ phase: 'copying', progress: 0.42 });
    expect(screen.getByText('The install goes on: 42%')).toBeInTheDocument();
    const said = heard();
    // Eight events a second change the shown line; the voice waits out its gap.
    for (let i = 43; i < 60; i += 1) {
      host.progress({ phase: 'copying', progress: i / 100 });
      await act(async () => vi.advanceTimersByTimeAsync(125));
    }
    expect(heard()).toBe(said);
    await act(async () => vi.advanceTimersByTimeAsync(5000));
    expect(heard()).toBe('The install goes on: 50%');
    host.finish({ ok: false, code: -4 });
    expect(screen.getByText('The installer reported success, but the launcher is not in the folder.')).toBeInTheDocument();
    expect(heard()).toBe('The installer reported success, but the launcher is not in the folder.');
    expect(screen.getByRole('button', { name: 'Classic installer' })).toBeEnabled();
    vi.useRealTimers();
  });

  it.each([
    ['a failed update offers the classic installer itself', { ok: false, code: 2, dir: 'C:\\x' }, true],
    ['a good update has nothing to hand over', { ok: true, code: 0, dir: 'C:\\x' }, false],
  ])('in update mode, where nothing hands over by itself: %s', async (_case, finished, offered) => {
    host.bridge.info.mockResolvedValue({ ...freshInfo, mode: 'update', running: true, finished });
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(screen.getByText(/The update goes on without this part of the window/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Classic installer' }) !== null).toBe(offered);
    expect(screen.getByRole('button', { name: 'Close' })).toBeEnabled();
  });

  it('shows the result of a run that ended before the failure', async () => {
    host.bridge.info.mockResolvedValue({ ...freshInfo, running: true, finished: { ok: true, code: 0, dir: 'C:\\x' } });
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(screen.getByText('NyxolLauncher is installed.')).toBeInTheDocument();
  });

  it('without the setup to talk to, says when the classic installer comes (and that an update brings none) and offers nothing to press', async () => {
    host.bridge.info.mockRejectedValue(new Error('the setup shell object is missing'));
    render(<FailureCard language="en" unreachable />);
    await act(async () => {});
    expect(screen.getByText(/opens by itself within half a minute.*no classic installer opens/)).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
