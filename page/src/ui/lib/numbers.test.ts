import { describe, expect, it } from 'vitest';
import { formatNumber } from './numbers';

describe('number formats of the style values', () => {
  it.each([
    [26.9, '26.9'],
    [26.904, '26.9'],
    [45.9947, '45.99'],
    [50, '50'],
    [-0.001, '0'],
    [6.7, '6.7'],
  ])('%s is written %s', (value, text) => {
    expect(formatNumber(value)).toBe(text);
  });
});
