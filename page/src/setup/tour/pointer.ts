import type { Point } from './scenes';
import type { Size } from './framing';
import { easeInOutCubic } from './framing';
import { tourTiming } from './timing';

/** Where the pointer starts on the very first scene, as fractions of the stage. */
export const firstPointerStart: Point = { x: 0.76, y: 0.86 };

export function firstStart(stage: Size): Point {
  return { x: stage.width * firstPointerStart.x, y: stage.height * firstPointerStart.y };
}

/** The control point of the pointer's path: halfway, pushed sideways and up so the path bows upward. */
export function pointerControl(start: Point, target: Point): Point {
  const dx = target.x - start.x;
  const dy = target.y - start.y;
  const side = dx >= 0 ? 1 : -1;
  return {
    x: (start.x + target.x) / 2 + dy * 0.18 * side,
    y: (start.y + target.y) / 2 - Math.abs(dx) * 0.18,
  };
}

export function pointerAt(start: Point, target: Point, local: number, reducedMotion: boolean): Point {
  const { cursorFrom, cursorTo } = tourTiming;
  if (reducedMotion || local >= cursorTo) return target;
  if (local <= cursorFrom) return start;
  const p = easeInOutCubic((local - cursorFrom) / (cursorTo - cursorFrom));
  const control = pointerControl(start, target);
  const a = (1 - p) * (1 - p);
  const b = 2 * (1 - p) * p;
  const c = p * p;
  return {
    x: a * start.x + b * control.x + c * target.x,
    y: a * start.y + b * control.y + c * target.y,
  };
}

export function pointerPressed(local: number): boolean {
  return local >= tourTiming.press && local < tourTiming.press + tourTiming.pressFor;
}
