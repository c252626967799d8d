import { describe, expect, it } from 'vitest';
import { generateMotes, generateSparks, generateStarField } from './fields';

describe('intro fields', () => {
  it('places the first mote as drawn', () => {
    const [first] = generateMotes();
    expect(first.x).toBeCloseTo(27.61, 2);
    expect(first.y).toBeCloseTo(7.98, 2);
    expect(first).toMatchObject({ size: 3, delay: 505, duration: 630, accent: false });
    expect(first.opacity).toBeCloseTo(0.68, 2);
  });

  it.each([
    ['motes', generateMotes, 34, 21],
    ['sparks', generateSparks, 18, 12],
  ] as const)('colours %s in the accent as drawn', (_name, generate, count, accented) => {
    const field = generate();
    expect(field).toHaveLength(count);
    expect(field.filter((p) => p.accent)).toHaveLength(accented);
  });

  it('draws 69 candidates to keep 46 stars outside the clearing, 14 of them large', () => {
    const { stars, candidates } = generateStarField();
    expect(candidates).toBe(69);
    expect(stars).toHaveLength(46);
    expect(stars.filter((star) => Math.hypot((star.x - 50) / 30, (star.y - 46) / 26) < 1)).toEqual([]);
    expect(stars.filter((star) => star.size === 2)).toHaveLength(14);
  });
});
