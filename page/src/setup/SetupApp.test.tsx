import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from './i18n/translations';
import { fakeHost, freshInfo } from './flow/testing/fakeBridge';
import { SetupApp } from './SetupApp';

const host = vi.hoisted(() => ({ current: null as ReturnType<typeof fakeHost> | null }));
vi.mock('./bridge/setupBridge', () => ({
  get setupBridge() {
    return host.current!.bridge;
  },
  startPreviewRun: () => () => undefined,
}));

beforeAll(async () => {
  await initTranslations('en');
  host.current = fakeHost();
});
beforeEach(() => {
  vi.useFakeTimers();
  window.matchMedia = ((query: string) => ({ matches: false, media: query, addEventListener() {}, removeEventListener() {} })) as never;
});
afterEach(() => vi.useRealTimers());

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

// The whole window (sky, caption, form and intro) mounts in jsdom: slow on a busy machine.
describe('SetupApp', { timeout: 20_000 }, () => {
  it('sends setup_ready once per page life, with the intro asking for it too', async () => {
    render(
      <StrictMode>
        <SetupApp info={freshInfo} />
      </StrictMode>,
    );
    expect(document.querySelector('.intro')).not.toBeNull();
    // Both ask within their first frames; the intro's second frame has long passed by then.
    await advance(500);
    expect(host.current!.bridge.ready).toHaveBeenCalledOnce();
  });

  it('holds the caption close control back exactly while a run is on screen', async () => {
    render(<SetupApp info={{ ...freshInfo, existing: { version: '0.2.0', dir: 'C:\\x' } }} />);
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close).toBeEnabled();
    await act(async () => screen.getByRole('button', { name: 'Update' }).click());
    expect(close).toBeDisabled();
    await host.current!.finish({ ok: false, code: 3 });
    expect(close).toBeEnabled();
  });

  it('shows the update card alone in update mode', () => {
    render(<SetupApp info={{ ...freshInfo, mode: 'update', existing: { version: '0.2.0', dir: 'C:\\x' } }} />);
    expect(screen.getByText('Updating NyxolLauncher')).toBeInTheDocument();
    expect(document.querySelector('.setup')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
