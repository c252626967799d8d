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
