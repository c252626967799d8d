import { act, fireEvent, render, screen } from '@testing-library/react';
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

  it("draws the intro's background alone first; its layers and what it covers follow, and it moves only after they are painted", async () => {
    render(<SetupApp info={freshInfo} />);
    const started = () => document.querySelector('.intro[data-started]') !== null;
    const behind = () => [
      document.querySelector('.intro__content') !== null,
      document.querySelector('.setup__titlebar') !== null,
      document.querySelector('.qo-bg') !== null,
      screen.queryByRole('button', { name: 'Install' }) !== null,
    ];
    expect(document.querySelector('.intro')).not.toBeNull();
    expect(behind()).toEqual([false, false, false, false]);

    // A frame at a time: the layers, the sky, the caption and the form come in one step, the
    // start later.
    let frames = 0;
    while (!behind().every(Boolean) && frames++ < 60) {
      expect(behind()).toEqual([false, false, false, false]);
      await advance(16);
    }
    expect(started()).toBe(false);
    expect(host.current!.bridge.ready).toHaveBeenCalledOnce();
    while (!started() && frames++ < 60) await advance(16);
    expect(started()).toBe(true);
  });

  it('keeps the form and the caption out of reach under the intro until it fades; a skip in its first frame still lands the focus on the form', async () => {
    render(<SetupApp info={freshInfo} />);
    const setup = document.querySelector('.setup')!;
    expect(setup).toHaveAttribute('inert');
    fireEvent.keyDown(window, { key: 'Escape', code: 'Escape' });
    for (let frames = 0; document.querySelector('.intro') !== null && frames < 120; frames += 1) await advance(16);
    await advance(100);
    expect(document.querySelector('.intro')).toBeNull();
    expect(setup).not.toHaveAttribute('inert');
    expect(document.activeElement).toBe(screen.getByRole('heading', { level: 1, name: 'NyxolLauncher' }));
  });

  it.each([
    ['the system asks for reduced motion', freshInfo, true],
    ['an earlier installation is there', { ...freshInfo, existing: { version: '0.2.0', dir: 'C:\\x' } }, false],
  ])('when %s, the first frame is the form with the caption and the sky', (_case, info, reducedMotion) => {
    window.matchMedia = ((query: string) => ({
      matches: reducedMotion && query.includes('reduced-motion'),
      media: query,
      addEventListener() {},
      removeEventListener() {},
    })) as never;
    render(<SetupApp info={info} />);
    expect(document.querySelector('.intro')).toBeNull();
    expect(document.querySelector('.setup__titlebar')).not.toBeNull();
    expect(document.querySelector('.qo-bg')).not.toBeNull();
    expect(screen.getByRole('heading', { level: 1 })).toBeInTheDocument();
  });

  it('holds the caption close control back exactly while a run is on screen', async () => {
    render(<SetupApp info={{ ...freshInfo, existing: { version: '0.2.0', dir: 'C:\\x' } }} />);
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close).not.toHaveAttribute('aria-disabled');
    await act(async () => screen.getByRole('button', { name: 'Update' }).click());
    expect(close).toHaveAttribute('aria-disabled', 'true');
    await host.current!.finish({ ok: false, code: 3 });
    expect(close).not.toHaveAttribute('aria-disabled');
  });

  it('shows the update card alone in update mode', () => {
    render(<SetupApp info={{ ...freshInfo, mode: 'update', existing: { version: '0.2.0', dir: 'C:\\x' } }} />);
    expect(screen.getByText('Updating NyxolLauncher')).toBeInTheDocument();
    expect(document.querySelector('.setup')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
