import { describe, expect, it } from 'vitest';
import { formatTint, simulate, solveTint } from './accentTint';
import { parseColour } from './colour';

const tintFor = (colour: string) => formatTint(solveTint(parseColour(colour)!));
const hueGap = (a: number, b: number) => Math.abs(((a - b + 540) % 360) - 180);

describe('accent tint', () => {
  it("gives the setup's accent a hue rotation and a brightness and nothing else", () => {
    expect(tintFor('oklch(0.83 0.125 164)')).toBe('hue-rotate(-61.8deg) brightness(1.041)');
    expect(tintFor('oklch(83% .125 164)')).toBe('hue-rotate(-61.8deg) brightness(1.041)');
  });

  it("only darkens the mark for its own colour, whose lightness is below the accents' middle", () => {
    expect(tintFor('#2c70cc')).toMatch(/^brightness\(0\.\d{3}\)$/);
  });

  it.each(['#e0508a', 'oklch(0.76 0.14 295)', 'oklch(0.8 0.115 235)', '#33cc66', 'hsl(350 80% 60%)'])(
    'lands %s on its hue within a degree',
    (colour) => {
      const target = parseColour(colour)!;
      const result = simulate(solveTint(target));
      expect(hueGap(result.h, target.h)).toBeLessThan(1);
    },
  );

  it.each(['#ff8800', 'oklch(0.84 0.14 78)', 'oklch(0.7 0.15 60)'])('reaches the warm %s through sepia', (colour) => {
    const target = parseColour(colour)!;
    const filter = solveTint(target);
    expect(filter.sepia).toBeGreaterThan(0.5);
    expect(hueGap(simulate(filter).h, target.h)).toBeLessThan(3);
  });

  it('turns a grey accent into a grey mark, with no hue rotation', () => {
    const filter = solveTint(parseColour('#808080')!);
    expect(filter).toMatchObject({ sepia: 0, hueRotate: 0 });
    expect(simulate(filter).c).toBeLessThan(0.002);
    expect(formatTint(filter)).toMatch(/^saturate\(0\.000\) brightness\(\d\.\d{3}\)$/);
  });

  it('writes only the steps that matter, with their decimals', () => {
    expect(formatTint({ sepia: 0.004, saturate: 1.004, hueRotate: 0.49, brightness: 0.996 })).toBe('');
    expect(formatTint({ sepia: 0.25, saturate: 2, hueRotate: -12.34, brightness: 1.2 })).toBe(
      'sepia(0.250) saturate(2.000) hue-rotate(-12.3deg) brightness(1.200)',
    );
  });
});

describe('colour reading', () => {
  it.each([
    ['#2c70cc', 'rgb(44, 112, 204)'],
    ['#fff', 'rgb(100% 100% 100%)'],
    ['rgba(44,112,204,0.5)', 'rgb(44 112 204 / 50%)'],
    ['hsl(214.5 64.5% 48.6%)', '#2c70cc'],
    ['color(srgb 0.1725 0.4392 0.8)', '#2c70cc'],
    ['color(srgb-linear 1 1 1)', '#ffffff'],
    ['oklch(62.8% 0.2577 29.23)', '#ff0000'],
    ['oklch(0.628 64.4% 29.23deg)', '#ff0000'],
  ])('reads %s as %s', (a, b) => {
    const left = parseColour(a)!;
    const right = parseColour(b)!;
    expect(left.l).toBeCloseTo(right.l, 2);
    expect(left.c).toBeCloseTo(right.c, 2);
    if (right.c > 0.01) expect(hueGap(left.h, right.h)).toBeLessThan(1);
  });

  it('reads display-p3 red as more saturated than sRGB red', () => {
    expect(parseColour('color(display-p3 1 0 0)')!.c).toBeGreaterThan(parseColour('#f00')!.c);
  });

  it.each(['emerald', 'var(--x)', '#12345', 'rgb(1 2)', 'color(rec2020 1 0 0)', ''])('does not read %s', (text) => {
    expect(parseColour(text)).toBeUndefined();
  });
});
