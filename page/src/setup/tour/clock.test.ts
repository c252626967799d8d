import { describe, expect, it } from 'vitest';
import { advanceElapsed, captionShown, frameStep, scenePosition, segmentFill } from './clock';

describe('frame step', () => {
  it.each([
    ['first frame', 5000, null, 0],
    ['ordinary frame', 1016, 1000, 16],
    ['after a minute hidden', 61000, 1000, 100],
    ['clock going backwards', 900, 1000, 0],
  ])('%s', (_case, now, previous, step) => {
    expect(frameStep(now, previous)).toBe(step);
  });
});

describe('elapsed time', () => {
  it.each([
    ['plays', 1000, 16, false, false, 1016],
    ['holds while paused', 1000, 16, true, false, 1000],
    ['holds once ended', 39200, 16, false, true, 39200],
    ['stops at the end of the tour', 39150, 100, false, false, 39200],
  ])('%s', (_case, elapsed, step, paused, ended, expected) => {
    expect(advanceElapsed(elapsed, step, paused, ended)).toBe(expected);
  });
});

describe('scene position', () => {
  it.each([
    [0, 0, 0, null],
    [4879, 0, 4879, null],
    [4880, 0, 4880, 0],
    [5240, 0, 5240, 0.5],
    [5599, 0, 5599, 719 / 720],
    [5600, 1, 0, null],
    [33600 + 5000, 6, 5000, null], // the last scene reveals nothing
    [39200, 6, 5600, null],
  ])('at %i ms: scene %i, local %i, transition %s', (elapsed, index, local, transition) => {
    const position = scenePosition(elapsed);
    expect(position.index).toBe(index);
    expect(position.local).toBeCloseTo(local, 9);
    if (transition === null) expect(position.transition).toBeNull();
    else expect(position.transition).toBeCloseTo(transition, 9);
  });
});

describe('caption and scene bar', () => {
  it.each([
    [0, 5049, true],
    [0, 5050, false],
    [5, 5599, false],
    [6, 5600, true],
  ])('scene %i at %i ms shows the caption: %s', (index, local, shown) => {
    expect(captionShown(index, local)).toBe(shown);
  });

  it('fills past segments, empties coming ones and fills the current one by time', () => {
    expect([0, 1, 2, 3, 4, 5, 6].map((segment) => segmentFill(segment, 3, 1400))).toEqual([1, 1, 1, 0.25, 0, 0, 0]);
  });
});
