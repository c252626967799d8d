import { describe, expect, it } from 'vitest';
import { pointerAt, pointerControl, pointerPressed } from './pointer';
import { spotlightOpacity, spotlightRect } from './spotlight';

describe('pointer path', () => {
  const start = { x: 760, y: 430 };
  const target = { x: 300, y: 200 };

  it('bows upward: the control point sits above the midpoint, pushed to the side of travel', () => {
    const control = pointerControl(start, target);
    expect(control.x).toBeCloseTo(571.4, 9);
    expect(control.y).toBeCloseTo(232.2, 9);
  });

  it('bows upward when travelling right too', () => {
    expect(pointerControl({ x: 0, y: 100 }, { x: 200, y: 100 })).toEqual({ x: 100, y: 64 });
  });

  it.each([
    ['before the travel', 0, start],
    ['as the travel begins', 420, start],
    ['as the travel ends', 1450, target],
    ['after the travel', 3000, target],
  ])('%s', (_case, local, expected) => {
    expect(pointerAt(start, target, local, false)).toEqual(expected);
  });

  it('passes the eased halfway point of the curve midway', () => {
    const control = pointerControl(start, target);
    const half = pointerAt(start, target, 420 + 515, false);
    expect(half.x).toBeCloseTo(0.25 * start.x + 0.5 * control.x + 0.25 * target.x, 9);
    expect(half.y).toBeCloseTo(0.25 * start.y + 0.5 * control.y + 0.25 * target.y, 9);
  });

  it('sits on the target from the start under reduced motion', () => {
    expect(pointerAt(start, target, 0, true)).toEqual(target);
  });

  it.each([
    [1579, false],
    [1580, true],
    [1729, true],
    [1730, false],
  ])('at %i ms pressed is %s', (local, pressed) => {
    expect(pointerPressed(local)).toBe(pressed);
  });
});

describe('spotlight', () => {
  it.each([
    [0, 0],
    [1620, 0],
    [1760, 0.5],
    [1900, 1],
    [4600, 1],
    [4740, 0.5],
    [4880, 0],
    [5599, 0],
  ])('at %i ms has opacity %f', (local, opacity) => {
    expect(spotlightOpacity(local)).toBeCloseTo(opacity, 12);
  });

  it('frames the mapped box with 6 px of air on every side', () => {
    const placement = { left: -100, top: -50, width: 2000, height: 1250, zoom: 2 };
    expect(spotlightRect({ x: 0.5, y: 0.2, w: 0.1, h: 0.04 }, placement)).toEqual({
      x: 894,
      y: 194,
      w: 212,
      h: 62,
    });
  });
});
