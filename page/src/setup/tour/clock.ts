import { maxFrameStep, sceneCount, tourLength, tourTiming } from './timing';

/** Time since the previous frame, capped so a long hidden spell cannot skip scenes. */
export function frameStep(now: number, previous: number | null): number {
  if (previous === null) return 0;
  return Math.min(maxFrameStep, Math.max(0, now - previous));
}

export function advanceElapsed(elapsed: number, step: number, paused: boolean, ended: boolean): number {
  if (paused || ended) return elapsed;
  return Math.min(tourLength, elapsed + step);
}

export interface ScenePosition {
  index: number;
  /** Time within the scene. */
  local: number;
  /** 0..1 while the end of the scene reveals the next one, else null. */
  transition: number | null;
}

export function scenePosition(elapsed: number): ScenePosition {
  const { scene, transition } = tourTiming;
  const last = sceneCount - 1;
  const index = Math.min(last, Math.floor(elapsed / scene));
  const local = elapsed - index * scene;
  const inTransition = index < last && local >= scene - transition;
  return {
    index,
    local,
    transition: inTransition ? Math.min(1, (local - (scene - transition)) / transition) : null,
  };
}

/** The caption leaves shortly before the reveal, except on the last scene, which has no reveal. */
export function captionShown(index: number, local: number): boolean {
  return local < tourTiming.captionOut || index === sceneCount - 1;
}

/** How full the scene bar's segment is: past scenes full, coming ones empty, the current one by time. */
export function segmentFill(segment: number, index: number, local: number): number {
  if (segment < index) return 1;
  if (segment > index) return 0;
  return local / tourTiming.scene;
}
