import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSkyClock as createClock } from './skyClock';

let visibility: DocumentVisibilityState = 'visible';
const unsubscribers: (() => void)[] = [];

/** A fresh clock whose listeners all leave after the test. */
function createSkyClock() {
  const clock = createClock();
  return {
    read: clock.read,
    subscribe(listener: () => void) {
      const leave = clock.subscribe(listener);
      unsubscribers.push(leave);
      return leave;
    },
  };
}

function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  document.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  visibility = 'visible';
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2026, 2, 20, 7, 0, 10));
});

afterEach(() => {
  unsubscribers.splice(0).forEach((leave) => leave());
  vi.useRealTimers();
});

describe('the sky clock', () => {
  it('reads the time rounded down to 30 seconds', () => {
    expect(createSkyClock().read()).toBe(Date.UTC(2026, 2, 20, 7, 0, 0));
  });

  it('tells its listeners 40 ms after each 30-second step, once per step', () => {
    const clock = createSkyClock();
    const listener = vi.fn();
    clock.subscribe(listener);
    vi.advanceTimersByTime(20_000 + 39);
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(clock.read()).toBe(Date.UTC(2026, 2, 20, 7, 0, 30));
    vi.advanceTimersByTime(30_000);
    expect(listener).toHaveBeenCalledTimes(2);
    expect(clock.read()).toBe(Date.UTC(2026, 2, 20, 7, 1, 0));
  });

  it('shares one timer among its listeners and stops when the last one leaves', () => {
    const clock = createSkyClock();
    const first = vi.fn();
    const second = vi.fn();
    const leaveFirst = clock.subscribe(first);
    const leaveSecond = clock.subscribe(second);
    expect(vi.getTimerCount()).toBe(1);
    leaveFirst();
    vi.advanceTimersByTime(30_000);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
    leaveSecond();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('sleeps while the page is hidden and catches up when it shows again', () => {
    const clock = createSkyClock();
    const listener = vi.fn();
    clock.subscribe(listener);
    setVisibility('hidden');
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(60 * 60_000);
    expect(listener).not.toHaveBeenCalled();

    setVisibility('visible');
    expect(listener).toHaveBeenCalledTimes(1);
    expect(clock.read()).toBe(Date.UTC(2026, 2, 20, 8, 0, 0));
    expect(vi.getTimerCount()).toBe(1);
  });

  it('re-reads the time when the window gets focus, telling listeners only if it moved', () => {
    const clock = createSkyClock();
    const listener = vi.fn();
    clock.subscribe(listener);
    window.dispatchEvent(new Event('focus'));
    expect(listener).not.toHaveBeenCalled();

    // Timers can fall behind the wall clock, for example across a sleep of the machine.
    vi.setSystemTime(Date.UTC(2026, 2, 20, 9, 15, 5));
    window.dispatchEvent(new Event('focus'));
    expect(listener).toHaveBeenCalledTimes(1);
    expect(clock.read()).toBe(Date.UTC(2026, 2, 20, 9, 15, 0));
  });

  it('does not start a timer for a listener that joins while the page is hidden', () => {
    setVisibility('hidden');
    const clock = createSkyClock();
    clock.subscribe(vi.fn());
    expect(vi.getTimerCount()).toBe(0);
  });
});
