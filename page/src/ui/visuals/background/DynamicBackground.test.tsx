import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DynamicBackground } from './DynamicBackground';

let visibility: DocumentVisibilityState = 'visible';

function setVisibility(state: DocumentVisibilityState) {
  act(() => {
    visibility = state;
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

/** The user's own clock on 20 March 2026. */
const localClock = (hour: number, minute = 0, second = 0) => new Date(2026, 2, 20, hour, minute, second).getTime();

beforeEach(() => {
  visibility = 'visible';
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function renderSky(at: number, props: Parameters<typeof DynamicBackground>[0] = {}) {
  vi.setSystemTime(at);
  const view = render(<DynamicBackground {...props} />);
  const root = view.container.querySelector<HTMLElement>('.qo-bg')!;
  const scenes = () => [...root.querySelectorAll<HTMLElement>(':scope > .qo-bg__scene')];
  return { ...view, root, scenes };
}

describe('DynamicBackground in the automatic sky mode', () => {
  it('draws the noon sky at once, without a fade', () => {
    const { root, scenes } = renderSky(localClock(12));
    expect(root).toHaveAttribute('aria-hidden', 'true');
    expect(root).toHaveClass('qo-bg');
    expect(root).toHaveAttribute('data-animated', 'true');
    expect(root).not.toHaveAttribute('data-paused');
    expect(root).toHaveAttribute('data-sky-motion', 'tick');
    expect(root).toHaveAttribute('data-sky-phase', 'day');
    expect(root).toHaveAttribute('data-time-of-day', 'day');

    expect(scenes()).toHaveLength(1);
    const [scene] = scenes();
    expect(scene).not.toHaveClass('qo-bg__scene--enter');
    expect(scene.style.getPropertyValue('--qo-sky-0')).toBe('#0c2245');
    expect(scene.style.getPropertyValue('--qo-glow')).toBe('rgb(255 244 214 / 0.420)');
    const parts = [...scene.children].map((child) => child.getAttribute('class'));
    expect(parts).toEqual([
      'qo-bg__sky',
      'qo-bg__celestial qo-bg__moon',
      'qo-bg__celestial qo-bg__sun',
      'qo-bg__glow',
      'qo-bg__layer',
      'qo-bg__layer',
      'qo-bg__layer',
      'qo-bg__layer',
      'qo-bg__wash',
    ]);
    const sun = scene.querySelector<HTMLElement>('.qo-bg__sun')!;
    expect(sun.style.left).toBe('45.99%');
    expect(sun.style.top).toBe('26.9%');
  });

  it('drifts each hill range at its own pace in steps of the frame rate', () => {
    const { scenes } = renderSky(localClock(12), { fps: 30 });
    const layers = [...scenes()[0].querySelectorAll<SVGElement>('.qo-bg__layer')];
    expect(layers.map((layer) => layer.getAttribute('viewBox'))).toEqual(Array(4).fill('0 0 4800 600'));
    expect(layers.map((layer) => [layer.style.animationDuration, layer.style.animationTimingFunction])).toEqual([
      ['560s', 'steps(16800)'],
      ['400s', 'steps(12000)'],
      ['280s', 'steps(8400)'],
      ['190s', 'steps(5700)'],
    ]);
    expect(layers.map((layer) => layer.querySelector('path')!.style.fill)).toEqual([
      'rgb(42, 95, 140)',
      'rgb(31, 74, 112)',
      'rgb(23, 58, 89)',
      'rgb(15, 39, 64)',
    ]);
  });

  it('shows the stars and the moon at night', () => {
    const { root, scenes } = renderSky(localClock(0, 30));
    expect(root).toHaveAttribute('data-sky-phase', 'night');
    expect(root).toHaveAttribute('data-time-of-day', 'night');
    const stars = scenes()[0].querySelector<SVGElement>('.qo-bg__stars')!;
    expect(stars.getAttribute('viewBox')).toBe('0 0 1600 560');
    expect(stars.getAttribute('preserveAspectRatio')).toBe('xMidYMin slice');
    expect(stars.style.opacity).toBe('0.9');
    const first = stars.querySelector('rect')!;
    expect([...first.attributes].map((a) => `${a.name}=${a.value}`)).toEqual([
      'x=134', 'y=140', 'width=3', 'height=3', 'fill=#fff', 'opacity=0.87',
    ]);
    expect(scenes()[0].querySelector<HTMLElement>('.qo-bg__moon')!.style.opacity).toBe('1');
  });

  it('changes the colours in place on the 30-second ticks', () => {
    const { scenes } = renderSky(localClock(6, 0, 10));
    const [scene] = scenes();
    const horizon = scene.style.getPropertyValue('--qo-sky-4');
    advance(20_040);
    expect(scenes()).toEqual([scene]);
    advance(5 * 60_000);
    expect(scenes()).toEqual([scene]);
    expect(scene).not.toHaveClass('qo-bg__scene--enter');
    expect(scene.style.getPropertyValue('--qo-sky-4')).not.toBe(horizon);
  });

  it('cross-fades to the new sky after the page was hidden for an hour', () => {
    const { root, scenes } = renderSky(localClock(5, 0));
    const [before] = scenes();
    setVisibility('hidden');
    vi.setSystemTime(localClock(6, 0));
    advance(60 * 60_000);
    expect(scenes()).toEqual([before]);

    setVisibility('visible');
    const [leaving, entering] = scenes();
    expect(leaving).toBe(before);
    expect(entering).toHaveClass('qo-bg__scene--enter');
    expect(root).toHaveAttribute('data-time-of-day', 'dawn');

    advance(899);
    expect(scenes()).toHaveLength(2);
    advance(1);
    expect(scenes()).toEqual([entering]);
    expect(entering).not.toHaveClass('qo-bg__scene--enter');
  });

  it('stands still while paused', () => {
    const { root, scenes } = renderSky(localClock(6, 0, 10), { paused: true });
    expect(root).toHaveAttribute('data-paused', 'true');
    const horizon = scenes()[0].style.getPropertyValue('--qo-sky-4');
    advance(10 * 60_000);
    setVisibility('hidden');
    setVisibility('visible');
    expect(scenes()[0].style.getPropertyValue('--qo-sky-4')).toBe(horizon);
  });

  it('lays itself into its container and keeps the caller’s class last', () => {
    const { root } = renderSky(localClock(12), { placement: 'contained', className: 'my-bg', animated: false });
    expect(root.className).toBe('qo-bg qo-bg--contained my-bg');
    expect(root).not.toHaveAttribute('data-animated');
  });
});
