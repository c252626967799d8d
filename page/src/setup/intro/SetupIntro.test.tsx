import { act, fireEvent, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n/translations';
import { SoundEngine, SoundEngineProvider, type CueHandle } from '../sound';
import { FakeAudioContext, type FakeAudioContextOptions } from '../sound/testing/fakeAudioContext';
import { SetupIntro } from './SetupIntro';

const bridge = vi.hoisted(() => ({ ready: vi.fn<() => Promise<unknown>>() }));
// Each render asks afresh: the once-per-page memory of the real signal would carry across cases.
vi.mock('../readySignal', () => ({ pageReady: () => bridge.ready().then(() => undefined, () => undefined) }));

interface IntroOptions {
  audio?: FakeAudioContextOptions;
  hidden?: boolean;
  /** Hand out this handle instead of rendering cues, to watch the stop requests. */
  handle?: CueHandle;
  beneath?: React.ReactNode;
}

function renderIntro(options: IntroOptions = {}) {
  const onDone = vi.fn();
  let context: FakeAudioContext | undefined;
  const engine = new SoundEngine({
    createContext: () => {
      context = new FakeAudioContext({ latencyHint: 'interactive' }, options.audio ?? {});
      return context.asAudioContext();
    },
    document: { visibilityState: options.hidden ? 'hidden' : 'visible' } as Document,
  });
  const play = options.handle
    ? vi.spyOn(engine, 'play').mockReturnValue(options.handle)
    : vi.spyOn(engine, 'play');
  const view = render(
    <StrictMode>
      <SoundEngineProvider value={engine}>
        {options.beneath}
        <SetupIntro version="0.5.0" onDone={onDone} />
      </SoundEngineProvider>
    </StrictMode>,
  );
  const overlay = view.container.querySelector<HTMLElement>('.intro')!;
  return { ...view, overlay, onDone, play, audio: () => context! };
}

/** Runs the clock on by `ms`, letting promises settle between timers. */
async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** Advances until the overlay has started and answers the start moment. */
async function untilStarted(overlay: HTMLElement): Promise<number> {
  for (let i = 0; i < 100 && !overlay.hasAttribute('data-started'); i++) await advance(1);
  expect(overlay).toHaveAttribute('data-started');
  return performance.now();
}

/**
 * Advances to `ms` after the start moment, a millisecond at a time: React runs the effects of a
 * render when its act ends, so a timer's consequences must be settled before the next one is due.
 */
async function at(start: number, ms: number) {
  while (performance.now() < start + ms) await advance(1);
}

const press = (target: Element | Window, init: KeyboardEventInit) => fireEvent.keyDown(target, init);

beforeAll(async () => {
  await initTranslations('en');
});

beforeEach(() => {
  vi.useFakeTimers();
  bridge.ready.mockReset().mockResolvedValue(null);
});

afterEach(() => {
  vi.useRealTimers();
});

describe('SetupIntro start-up', () => {
  it('holds every animation until the first frames are painted and the host has answered', async () => {
    let answer: (value: unknown) => void = () => {};
    bridge.ready.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { overlay } = renderIntro();
    expect(overlay).not.toHaveAttribute('data-started');
    await advance(100);
    expect(bridge.ready).toHaveBeenCalledTimes(1);
    expect(overlay).not.toHaveAttribute('data-started');
    await act(async () => answer(null));
    expect(overlay).toHaveAttribute('data-started');
  });

  it('makes its audio context only after its first frame is painted and the window asked for', async () => {
    let contextAtReady: unknown = 'not asked';
    const { audio } = renderIntro();
    bridge.ready.mockImplementation(() => {
      contextAtReady = audio();
      return Promise.resolve(null);
    });
    expect(audio()).toBeUndefined();
    await advance(100);
    expect(contextAtReady).toBeUndefined();
    expect(audio()).toBeDefined();
  });

  it('counts a rejected ready call as an answer', async () => {
    bridge.ready.mockRejectedValue('no window');
    const { overlay } = renderIntro();
    await untilStarted(overlay);
  });

  it('without an answer from the host it stays still, and a skip still ends it', async () => {
    bridge.ready.mockReturnValue(new Promise(() => {}));
    const { overlay, onDone } = renderIntro();
    await advance(5000);
    expect(overlay).toHaveAttribute('data-phase', 'play');
    expect(overlay).not.toHaveAttribute('data-started');
    press(window, { code: 'Space', key: ' ' });
    await advance(380);
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['unlocked at once', 0, 0],
    ['unlocked 500 ms after the start', 500, 0.5],
    ['unlocked 2300 ms after the start', 2300, 2.3],
  ])('joins the cue with its offset when %s', async (_name, unlockAt, offset) => {
    const { overlay, play, audio } = renderIntro({ audio: { state: 'suspended', resume: 'manual' } });
    const start = await untilStarted(overlay);
    await at(start, unlockAt);
    await act(async () => audio().finishResume());
    expect(play).toHaveBeenCalledTimes(1);
    expect(play.mock.calls[0][0]).toBe('intro');
    expect(play.mock.calls[0][1]!.offset).toBeCloseTo(offset, 3);
    // The cue really sounds: its voices are scheduled on the context.
    expect(audio().sources.length).toBeGreaterThan(0);
  });

  it.each([
    ['audio unlocks 2400 ms after the start', { state: 'suspended', resume: 'manual' } as const, 2400],
    ['audio cannot be unlocked', { state: 'suspended', resume: 'fails' } as const, 0],
  ])('stays silent when %s', async (_name, audioOptions, unlockAt) => {
    const { overlay, play, audio } = renderIntro({ audio: audioOptions });
    const start = await untilStarted(overlay);
    await at(start, unlockAt);
    await act(async () => audio().finishResume());
    await advance(100);
    expect(play).not.toHaveBeenCalled();
  });

  it('does not start the cue after the intro was skipped', async () => {
    const { overlay, play, audio } = renderIntro({ audio: { state: 'suspended', resume: 'manual' } });
    const start = await untilStarted(overlay);
    await at(start, 200);
    press(window, { key: 'Escape' });
    await at(start, 300);
    await act(async () => audio().finishResume());
    expect(play).not.toHaveBeenCalled();
  });

  it('a hidden document refuses the cue, and it is not tried again', async () => {
    const { overlay, play, audio } = renderIntro({ hidden: true });
    await untilStarted(overlay);
    await advance(4000);
    expect(play).toHaveBeenCalledTimes(1);
    expect(audio().sources).toHaveLength(0);
  });
});

describe('SetupIntro timeline', () => {
  function watchedHandle() {
    return { stop: vi.fn() };
  }

  type Skip = (overlay: HTMLElement) => void;
  const space: Skip = () => press(window, { code: 'Space', key: ' ' });
  const escape: Skip = () => press(window, { key: 'Escape' });
  const pointer: Skip = (overlay) => fireEvent.pointerDown(overlay);

  it.each<[string, { skipAt?: number; skip?: Skip; phase: string; end: number }]>([
    ['left alone: exit at 3350 ms, done at 4000 ms', { phase: 'exit', end: 4000 }],
    ['Space at 1000 ms ends at 1380 ms', { skipAt: 1000, skip: space, phase: 'skip', end: 1380 }],
    ['a pointer press at 600 ms ends at 980 ms', { skipAt: 600, skip: pointer, phase: 'skip', end: 980 }],
    ['Escape at 3200 ms still ends at 4000 ms: the exit replaces the skip', { skipAt: 3200, skip: escape, phase: 'exit', end: 4000 }],
  ])('%s', async (_name, { skipAt, skip, phase, end }) => {
    const { overlay, onDone } = renderIntro();
    const start = await untilStarted(overlay);
    if (skipAt !== undefined && skip) {
      await at(start, skipAt);
      skip(overlay);
    }
    await at(start, end - 1);
    expect(overlay).toHaveAttribute('data-phase', phase);
    expect(onDone).not.toHaveBeenCalled();
    await at(start, end);
    expect(onDone).toHaveBeenCalledTimes(1);
    await advance(5000);
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it('a skip fades the sound over 320 ms; pressing again only asks the sound again', async () => {
    const handle = watchedHandle();
    const { overlay } = renderIntro({ handle });
    const start = await untilStarted(overlay);
    await at(start, 1000);
    space(overlay);
    expect(handle.stop).toHaveBeenLastCalledWith(320);
    await at(start, 1200);
    space(overlay);
    expect(handle.stop).toHaveBeenCalledTimes(2);
    expect(overlay).toHaveAttribute('data-phase', 'skip');
  });

  it('removal cancels the timers and fades the sound over 200 ms', async () => {
    const handle = watchedHandle();
    const { overlay, onDone, unmount } = renderIntro({ handle });
    const start = await untilStarted(overlay);
    await at(start, 500);
    unmount();
    expect(handle.stop).toHaveBeenCalledWith(200);
    await advance(10000);
    expect(onDone).not.toHaveBeenCalled();
  });

  it('removal before the host answers leaves the late answer without effect', async () => {
    let answer: (value: unknown) => void = () => {};
    bridge.ready.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { onDone, play, unmount } = renderIntro();
    await advance(100);
    unmount();
    await act(async () => answer(null));
    await advance(10000);
    expect(play).not.toHaveBeenCalled();
    expect(onDone).not.toHaveBeenCalled();
  });
});

describe('SetupIntro keys', () => {
  it.each([
    ['Space', { code: 'Space', key: ' ' }, true],
    ['Space on a layout that names it differently', { code: 'Space', key: 'Spacebar' }, true],
    ['Enter', { code: 'Enter', key: 'Enter' }, true],
    ['Escape', { code: 'Escape', key: 'Escape' }, true],
    ['a letter', { code: 'KeyA', key: 'a' }, false],
    ['Tab', { code: 'Tab', key: 'Tab' }, false],
  ])('%s: skips and never reaches the form beneath = %s', async (_name, init, swallowed) => {
    const formKeys = vi.fn();
    const windowKeys = vi.fn();
    const beneath = (
      <form onKeyDown={formKeys} onKeyUp={formKeys} onSubmit={(e) => e.preventDefault()}>
        <input aria-label="folder" />
      </form>
    );
    const { overlay, getByLabelText } = renderIntro({ beneath });
    window.addEventListener('keydown', windowKeys);
    try {
      await untilStarted(overlay);
      const input = getByLabelText('folder');
      input.focus();
      const notCancelled = fireEvent.keyDown(input, init);
      fireEvent.keyUp(input, init);
      await advance(0);
      expect(notCancelled).toBe(!swallowed);
      expect(formKeys).toHaveBeenCalledTimes(swallowed ? 0 : 2);
      expect(windowKeys).toHaveBeenCalledTimes(swallowed ? 0 : 1);
      expect(overlay).toHaveAttribute('data-phase', swallowed ? 'skip' : 'play');
    } finally {
      window.removeEventListener('keydown', windowKeys);
    }
  });

  it('keeps swallowing the keys through the fade, until the overlay is gone', async () => {
    const formKeys = vi.fn();
    const beneath = (
      <div onKeyDown={formKeys}>
        <button type="button">Install</button>
      </div>
    );
    const { overlay, getByText, unmount } = renderIntro({ beneath });
    await untilStarted(overlay);
    const button = getByText('Install');
    press(button, { key: 'Escape' });
    await advance(200);
    press(button, { key: 'Enter' });
    expect(formKeys).not.toHaveBeenCalled();
    unmount();
  });
});

describe('SetupIntro structure', () => {
  it('draws the seeded fields into the overlay as styled spans', () => {
    const { overlay } = renderIntro();
    const motes = overlay.querySelectorAll<HTMLElement>('.intro__particles > .intro__particle');
    const sparks = overlay.querySelectorAll<HTMLElement>('.intro__particles > .intro__spark');
    const stars = overlay.querySelectorAll<HTMLElement>('.intro__sky > .intro__star');
    expect([motes.length, sparks.length, stars.length]).toEqual([34, 18, 46]);
    expect(overlay.querySelectorAll('.intro__particle[data-accent]')).toHaveLength(21);
    const first = motes[0].style;
    expect([
      first.getPropertyValue('--x'),
      first.getPropertyValue('--y'),
      first.getPropertyValue('--o'),
      first.width,
      first.animationDelay,
      first.animationDuration,
    ]).toEqual(['27.61vmin', '7.98vmin', '0.68', '3px', '505ms', '630ms']);
    expect(stars[0].style.animationDelay).toMatch(/^-\d+ms$/);
    expect(stars[0].style.left).toMatch(/^\d+\.\d\d%$/);
  });

  it('spells the name letter by letter with the version tag after it', () => {
    const { overlay } = renderIntro();
    const letters = [...overlay.querySelectorAll<HTMLElement>('.intro__wordmark > .qo-wordmark.intro__letter')];
    expect(letters.map((letter) => letter.textContent).join('')).toBe('NyxolLauncher');
    expect(letters.map((letter) => letter.style.animationDelay).slice(0, 3)).toEqual(['1500ms', '1538ms', '1576ms']);
    const tag = overlay.querySelector<HTMLElement>('.intro__tag')!;
    expect(tag).toHaveClass('qo-brand-tag', 'qo-tabular');
    expect(tag).toHaveTextContent('0.5.0');
    expect(tag.style.animationDelay).toBe('2134ms');
  });

  it('shows the texts and keeps decoration away from assistive technology', () => {
    const { overlay } = renderIntro();
    expect(overlay).toHaveAttribute('role', 'presentation');
    expect(overlay.querySelector('.intro__greeting')).toHaveTextContent('Game, friends and mods — in one window');
    expect(overlay.querySelector('.intro__hint')).toHaveTextContent('Space—skip');
    for (const hidden of overlay.querySelectorAll('.intro__sky, .intro__veil, .intro__content, .intro__bar')) {
      expect(hidden).toHaveAttribute('aria-hidden', 'true');
    }
    expect(overlay.querySelectorAll('.intro__bar[data-edge="top"], .intro__bar[data-edge="bottom"]')).toHaveLength(2);
    expect(overlay.querySelector('.intro__ring[data-second]')).not.toBeNull();
  });
});
