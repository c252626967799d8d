import { describe, expect, it } from 'vitest';
import { wholePercent } from './percent';

describe('whole percent', () => {
  it.each([
    [0, 0],
    [0.004, 0],
    [0.005, 1],
    [0.125, 13],
    [0.285, 29],
    [0.575, 58],
    [0.4213, 42],
    [0.9949, 99],
    [0.995, 100],
    [1, 100],
  ])('%f is %i%%', (fraction, percent) => {
    expect(wholePercent(fraction)).toBe(percent);
  });
});
