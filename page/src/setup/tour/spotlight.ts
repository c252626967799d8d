import type { Box } from './scenes';
import type { Placement } from './framing';
import { tourTiming } from './timing';

/** Fades in after the press and out just before the reveal of the next scene begins. */
export function spotlightOpacity(local: number): number {
  const { spotlightIn, spotlightFade, scene, transition } = tourTiming;
  const fullUntil = scene - transition - spotlightFade;
  if (local <= spotlightIn) return 0;
  if (local < spotlightIn + spotlightFade) return (local - spotlightIn) / spotlightFade;
  if (local <= fullUntil) return 1;
  if (local < fullUntil + spotlightFade) return (fullUntil + spotlightFade - local) / spotlightFade;
  return 0;
}

/** The spotlight frame: the feature box on the stage, with 6 px of air on every side. */
export function spotlightRect(box: Box, placement: Placement): Box {
  return {
    x: placement.left + box.x * placement.width - 6,
    y: placement.top + box.y * placement.height - 6,
    w: box.w * placement.width + 12,
    h: box.h * placement.height + 12,
  };
}

/**
 * The spotlight is laid out once per scene at `base` (its frame at the scene's closest framing) and
 * then only moved and scaled to `frame`: a per-frame size change would lay the stage out anew on
 * every frame.
 */
export function spotlightTransform(frame: Box, base: Pick<Box, 'w' | 'h'>): string {
  const scaleX = base.w > 0 ? frame.w / base.w : 1;
  const scaleY = base.h > 0 ? frame.h / base.h : 1;
  return `translate3d(${frame.x}px, ${frame.y}px, 0) scale(${scaleX}, ${scaleY})`;
}
