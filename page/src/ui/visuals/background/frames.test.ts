import { describe, expect, it } from 'vitest';
import { advanceFrames, dropLeavingFrame, firstFrames } from './frames';

const minute = 60_000;
const start = Date.UTC(2026, 2, 20, 7);

describe('sky frames', () => {
  it.each([
    ['a 30-second tick steps in place', start + 30_000, 'dark', 0, false],
    ['exactly ten minutes still steps in place', start + 10 * minute, 'dark', 0, false],
    ['an hour later starts a new frame', start + 60 * minute, 'dark', 1, true],
    ['going back more than ten minutes starts a new frame', start - 11 * minute, 'dark', 1, true],
    ['another theme starts a new frame', start + 30_000, 'light', 1, true],
  ])('%s', (_, instant, theme, epoch, crossFades) => {
    const before = firstFrames(start, 'dark');
    const after = advanceFrames(before, instant, theme);
    expect(after.current).toMatchObject({ epoch, instant, theme });
    expect(after.current.id).toBe(`sky-${theme}-${epoch}`);
    expect(after.leaving).toEqual(crossFades ? before.current : null);
  });

  it('keeps the same frames when nothing moved', () => {
    const frames = firstFrames(start, 'dark');
    expect(advanceFrames(frames, start, 'dark')).toBe(frames);
  });

  it('keeps the leaving frame while ticks step the new one, until the fade ends', () => {
    const jumped = advanceFrames(firstFrames(start, 'dark'), start + 60 * minute, 'dark');
    const ticked = advanceFrames(jumped, start + 60 * minute + 30_000, 'dark');
    expect(ticked.leaving).toBe(jumped.leaving);
    expect(ticked.current.id).toBe(jumped.current.id);
    expect(dropLeavingFrame(ticked)).toEqual({ current: ticked.current, leaving: null });
  });

  it('measures a second jump from the newest frame', () => {
    const once = advanceFrames(firstFrames(start, 'dark'), start + 60 * minute, 'dark');
    const twice = advanceFrames(once, start + 120 * minute, 'dark');
    expect(twice.current.epoch).toBe(2);
    expect(twice.leaving).toBe(once.current);
  });
});
