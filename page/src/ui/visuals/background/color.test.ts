import { describe, expect, it } from 'vitest';
import { parseHex } from '../../lib/rgb';
import { formatRgba, mixColors } from './color';

describe('mixing colours in OKLab', () => {
  it.each([
    ['nothing of the second at 0', '#102030', '#ffffff', 0, '#102030'],
    ['nothing of the second below 0', '#102030', '#ffffff', -0.5, '#102030'],
    ['all of the second at 1', '#102030', '#ffffff', 1, '#ffffff'],
    ['all of the second above 1', '#102030', '#ffffff', 3, '#ffffff'],
    ['equal colours stay as they are', '#a3839d', '#a3839d', 0.4, '#a3839d'],
    // Halfway in OKLab lightness, not halfway in sRGB (#808080).
    ['black to white halfway is a perceptual mid grey', '#000000', '#ffffff', 0.5, '#636363'],
  ])('%s', (_, from, to, t, expected) => {
    expect(mixColors(from, to, t)).toBe(expected);
  });

  it('keeps channels inside 0..255 for saturated extremes', () => {
    const mixed = parseHex(mixColors('#ff0000', '#0000ff', 0.5));
    for (const channel of mixed) {
      expect(channel).toBeGreaterThanOrEqual(0);
      expect(channel).toBeLessThanOrEqual(255);
    }
  });
});

describe('colour formats of the style values', () => {
  it('writes colours with alpha as rgb with three decimals', () => {
    expect(formatRgba('#020408', 0.3)).toBe('rgb(2 4 8 / 0.300)');
    expect(formatRgba('#ffa860', 0.4250001)).toBe('rgb(255 168 96 / 0.425)');
  });
});
