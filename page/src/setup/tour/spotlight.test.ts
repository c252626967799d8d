import { describe, expect, it } from 'vitest';
import { spotlightTransform } from './spotlight';

describe('spotlight transform', () => {
  it.each([
    ['at its base size it only moves', { x: 10, y: 20, w: 100, h: 40 }, { w: 100, h: 40 }, 'translate3d(10px, 20px, 0) scale(1, 1)'],
    ['a wider view shrinks it on both axes apart', { x: -5, y: 0, w: 80, h: 36 }, { w: 100, h: 40 }, 'translate3d(-5px, 0px, 0) scale(0.8, 0.9)'],
    ['an empty base never divides by zero', { x: 0, y: 0, w: 10, h: 10 }, { w: 0, h: 0 }, 'translate3d(0px, 0px, 0) scale(1, 1)'],
  ])('%s', (_case, frame, base, transform) => {
    expect(spotlightTransform(frame, base)).toBe(transform);
  });
});
