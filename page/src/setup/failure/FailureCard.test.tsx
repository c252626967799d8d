import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeHost, freshInfo, type FakeHost } from '../flow/testing/fakeBridge';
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
  it('hands over and closes; a hand-over that could not start says why and the card stays', async () => {
    host.bridge.fallback.mockRejectedValueOnce('Access is denied.');
    render(<FailureCard language="en" />);
    await act(async () => {});
    fireEvent.click(screen.getByRole('button', { name: 'Classic installer' }));
    await act(async () => {});
    expect(screen.getByRole('alert')).toHaveTextContent('Access is denied.');
    fireEvent.click(screen.getByRole('button', { name: 'Classic installer' }));
    await act(async () => {});
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(host.bridge.fallback).toHaveBeenCalledTimes(2);
    expect(host.bridge.window).toHaveBeenCalledWith('close');
  });

  it('keeps a run in progress reachable: its progress, then its result; no hand-over while it runs', async () => {
    host.bridge.info.mockResolvedValue({ ...freshInfo, running: true });
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(screen.getByRole('status')).toHaveTextContent('The install goes on…');
    expect(screen.queryByRole('button', { name: 'Classic installer' })).toBeNull();
    host.progress({ phase: 'copying', progress: 0.42 });
    expect(screen.getByRole('status')).toHaveTextContent('The install goes on: 42%');
    host.finish({ ok: false, code: -4 });
    expect(screen.getByRole('status')).toHaveTextContent('The installer stopped with code -4.');
    expect(screen.getByRole('button', { name: 'Classic installer' })).toBeEnabled();
  });

  it('shows the result of a run that ended before the failure', async () => {
    host.bridge.info.mockResolvedValue({ ...freshInfo, running: true, finished: { ok: true, code: 0, dir: 'C:\\x' } });
    render(<FailureCard language="en" />);
    await act(async () => {});
    expect(screen.getByRole('status')).toHaveTextContent('NyxolLauncher is installed.');
  });

  it('without the setup to talk to, says the classic installer comes by itself and offers nothing to press', async () => {
    host.bridge.info.mockRejectedValue(new Error('the setup shell object is missing'));
    render(<FailureCard language="en" unreachable />);
    await act(async () => {});
    expect(screen.getByText(/opens by itself/)).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
