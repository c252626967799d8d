import { clamp } from '../../ui/lib/numbers';
import { mulberry32 } from '../../ui/lib/random';
import type { Point } from './scenes';
import type { Size } from './framing';

export const revealSeed = 31249;
/** Share of the transition over which one cell grows in. */
export const cellSpan = 0.24;

export interface RevealCell {
  x: number;
  y: number;
  size: number;
  /** Fraction of the transition at which the cell starts to appear. */
  delay: number;
}

/**
 * Cells covering the stage, row by row, each delayed by its distance from the pointer plus a
 * seeded jitter: the next scene spreads out from where the pointer is.
 */
export function revealCells(stage: Size, pointer: Point): RevealCell[] {
  const random = mulberry32(revealSeed);
  const size = Math.max(28, Math.round(stage.width / 22));
  const columns = Math.ceil(stage.width / size);
  const rows = Math.ceil(stage.height / size);
  const corners = [
    [0, 0],
    [stage.width, 0],
    [0, stage.height],
    [stage.width, stage.height],
  ];
  const farthest = Math.max(...corners.map(([x, y]) => Math.hypot(x - pointer.x, y - pointer.y))) || 1;
  const cells: RevealCell[] = [];
  for (let row = 0; row < rows; row++) {
    for (let column = 0; column < columns; column++) {
      const x = column * size;
      const y = row * size;
      const d = Math.hypot(x + size / 2 - pointer.x, y + size / 2 - pointer.y) / farthest;
      cells.push({ x, y, size, delay: clamp(d * 0.6 + random() * 0.16, 0, 0.76) });
    }
  }
  return cells;
}

/** 0..1: how far the cell has grown in at this point of the transition. */
export function cellProgress(transition: number, delay: number): number {
  return clamp((transition - delay) / cellSpan, 0, 1);
}

export interface CellDrawing {
  x: number;
  y: number;
  size: number;
  opacity: number;
}

/** A growing cell: shrunk and centred in its square, easing out to full size, opaque early. */
export function cellDrawing(cell: RevealCell, progress: number): CellDrawing {
  const scale = 0.55 + 0.45 * (1 - (1 - progress) ** 3);
  const size = cell.size * scale;
  const inset = (cell.size - size) / 2;
  return { x: cell.x + inset, y: cell.y + inset, size, opacity: Math.min(1, 1.6 * progress) };
}
