import type { MoonPhase } from './astronomy';

/** One filled rectangle of the moon's 8 × 8 pixel face, in face pixels. */
export interface FaceRect {
  x: number;
  y: number;
  width: number;
  height: number;
  kind: 'shade' | 'lit' | 'crater';
}

export const MOON_FACE_SIZE = 8;

// (column, row, width) of the one-pixel-high craters.
const craters: readonly [number, number, number][] = [
  [1, 1, 2],
  [5, 1, 1],
  [2, 4, 1],
  [5, 4, 2],
  [3, 6, 1],
  [6, 6, 1],
];

/**
 * The moon's face: the whole square in shade, the lit columns on the right while waxing and on the
 * left while waning, and the craters wherever they fall on lit ground.
 */
export function moonFace(phase: MoonPhase): FaceRect[] {
  const size = MOON_FACE_SIZE;
  const lit = Math.round(phase.illumination * size);
  const litStart = phase.waxing ? size - lit : 0;
  const litEnd = litStart + lit;
  const rects: FaceRect[] = [{ x: 0, y: 0, width: size, height: size, kind: 'shade' }];
  if (lit === 0) return rects;
  rects.push({ x: litStart, y: 0, width: lit, height: size, kind: 'lit' });
  for (const [column, row, width] of craters) {
    const from = Math.max(column, litStart);
    const to = Math.min(column + width, litEnd);
    if (to > from) rects.push({ x: from, y: row, width: to - from, height: 1, kind: 'crater' });
  }
  return rects;
}
