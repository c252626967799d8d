/** A jump of the scene instant larger than this starts a new frame instead of stepping in place. */
export const FRAME_JUMP_MS = 10 * 60_000;
/** How long a leaving frame stays underneath while the new one fades in. */
export const CROSS_FADE_MS = 900;

export interface SkyFrame {
  /** Family, theme and epoch: a new id means a new scene element. */
  id: string;
  epoch: number;
  theme: string;
  instant: number;
}

export interface SkyFrames {
  current: SkyFrame;
  /** The previous frame, kept underneath during the cross-fade. */
  leaving: SkyFrame | null;
}

function frame(epoch: number, theme: string, instant: number): SkyFrame {
  return { id: `sky-${theme}-${epoch}`, epoch, theme, instant };
}

export function firstFrames(instant: number, theme: string): SkyFrames {
  return { current: frame(0, theme, instant), leaving: null };
}

/**
 * Moves the frames on to a new instant. Small steps (the 30-second ticks) update the current frame in
 * place; a jump (the page was hidden, the machine slept) or another theme starts a new frame and keeps
 * the old one as the leaving frame.
 */
export function advanceFrames(frames: SkyFrames, instant: number, theme: string): SkyFrames {
  const { current } = frames;
  if (current.instant === instant && current.theme === theme) return frames;
  if (Math.abs(instant - current.instant) > FRAME_JUMP_MS || current.theme !== theme) {
    return { current: frame(current.epoch + 1, theme, instant), leaving: current };
  }
  return { current: { ...current, instant }, leaving: frames.leaving };
}

/** Ends the cross-fade. */
export function dropLeavingFrame(frames: SkyFrames): SkyFrames {
  return frames.leaving ? { ...frames, leaving: null } : frames;
}
