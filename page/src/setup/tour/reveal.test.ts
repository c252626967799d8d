import { describe, expect, it } from 'vitest';
import { cellDrawing, cellProgress, revealCells } from './reveal';
import { mulberry32 } from '../../ui/lib/random';

describe('reveal cells', () => {
  const stage = { width: 900, height: 500 };
  const pointer = { x: 600, y: 120 };
  const cells = revealCells(stage, pointer);

  it('cover the stage row by row in cells of a 22nd of its width', () => {
    const size = 41; // round(900 / 22)
    expect(cells).toHaveLength(Math.ceil(900 / size) * Math.ceil(500 / size));
    expect(cells.slice(0, 2).map(({ x, y, size }) => ({ x, y, size }))).toEqual([
      { x: 0, y: 0, size },
      { x: size, y: 0, size },
    ]);
    const last = cells[cells.length - 1];
    expect(last.x + last.size).toBeGreaterThanOrEqual(900);
    expect(last.y + last.size).toBeGreaterThanOrEqual(500);
  });

  it('never shrink below 28 px', () => {
    expect(revealCells({ width: 300, height: 100 }, pointer)[0].size).toBe(28);
  });

  it('take their jitter from the seeded generator in cell order', () => {
    const random = mulberry32(31249);
    const farthest = Math.hypot(600, 380);
    const firstDraw = random();
    const first = cells[0];
    const distance = Math.hypot(first.x + first.size / 2 - 600, first.y + first.size / 2 - 120) / farthest;
    expect(first.delay).toBeCloseTo(Math.min(0.76, distance * 0.6 + firstDraw * 0.16), 12);
  });

  it('start near the pointer and finish by the end of the transition', () => {
    const delays = cells.map((cell) => cell.delay);
    const nearest = cells.find((cell) => cell.x <= 600 && 600 < cell.x + cell.size && cell.y <= 120 && 120 < cell.y + cell.size)!;
    expect(nearest.delay).toBeLessThan(0.2);
    expect(Math.min(...delays)).toBeGreaterThanOrEqual(0);
    expect(Math.max(...delays)).toBeLessThanOrEqual(0.76);
    expect(cells.every((cell) => cellProgress(1, cell.delay) === 1)).toBe(true);
  });
});

describe('a growing cell', () => {
  const cell = { x: 100, y: 40, size: 40, delay: 0.3 };

  it.each([
    [0.3, 0],
    [0.42, 0.5],
    [0.54, 1],
    [0.9, 1],
  ])('at transition %f has progress %f', (transition, progress) => {
    expect(cellProgress(transition, cell.delay)).toBeCloseTo(progress, 12);
  });

  it.each([
    ['just started', 0.1, { size: 40 * (0.55 + 0.45 * (1 - 0.9 ** 3)), opacity: 0.16 }],
    ['half grown', 0.5, { size: 40 * (0.55 + 0.45 * 0.875), opacity: 0.8 }],
    ['whole', 1, { size: 40, opacity: 1 }],
  ])('%s is centred in its square', (_case, progress, expected) => {
    const drawing = cellDrawing(cell, progress);
    expect(drawing.size).toBeCloseTo(expected.size, 9);
    expect(drawing.opacity).toBeCloseTo(expected.opacity, 9);
    expect(drawing.x + drawing.size / 2).toBeCloseTo(120, 9);
    expect(drawing.y + drawing.size / 2).toBeCloseTo(60, 9);
  });
});
