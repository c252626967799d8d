import { describe, expect, it } from 'vitest';
import { moonFace, type FaceRect } from './moonFace';

const shade: FaceRect = { x: 0, y: 0, width: 8, height: 8, kind: 'shade' };
const lit = (x: number, width: number): FaceRect => ({ x, y: 0, width, height: 8, kind: 'lit' });
const crater = (x: number, y: number, width: number): FaceRect => ({ x, y, width, height: 1, kind: 'crater' });

describe('the moon face', () => {
  it.each([
    ['new moon: all shade', 0, true, [shade]],
    ['a thin crescent rounds to nothing lit', 0.05, true, [shade]],
    [
      'full moon: every column lit, all craters',
      1,
      false,
      [shade, lit(0, 8), crater(1, 1, 2), crater(5, 1, 1), crater(2, 4, 1), crater(5, 4, 2), crater(3, 6, 1), crater(6, 6, 1)],
    ],
    ['first quarter: the right half lit', 0.5, true, [shade, lit(4, 4), crater(5, 1, 1), crater(5, 4, 2), crater(6, 6, 1)]],
    ['last quarter: the left half lit', 0.5, false, [shade, lit(0, 4), crater(1, 1, 2), crater(2, 4, 1), crater(3, 6, 1)]],
    // A crater reaching past the terminator is cut at the lit edge.
    ['waning quarter of the disc: the wide crater is cut', 0.2, false, [shade, lit(0, 2), crater(1, 1, 1)]],
    ['waxing crescent: only the craters on the right edge', 0.3, true, [shade, lit(6, 2), crater(6, 4, 1), crater(6, 6, 1)]],
  ])('%s', (_, illumination, waxing, rects) => {
    expect(moonFace({ phase: waxing ? 0.25 : 0.75, illumination, waxing })).toEqual(rects);
  });
});
