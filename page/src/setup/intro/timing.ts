/**
 * Moments of the intro in ms from its start. The style sheet holds the same moments as animation
 * delays (0.2s, 0.9s, 1.15s, 2.25s): change both together.
 */
export const INTRO_TIMING = {
  /** The mark begins to land; the motes begin to leave. */
  logo: 200,
  /** The skip hint fades in. */
  hint: 900,
  /** The mark has landed: flash line, rings, light sweep, sparks. */
  impact: 1150,
  sweep: 1150,
  /** The first letter of the product name begins. */
  wordmark: 1500,
  greeting: 2250,
  /** The phase turns to "exit". */
  exit: 3350,
  /** The natural end, when the exit fade is over. */
  end: 4000,
  /** Length of the fade after a skip. */
  skipExit: 380,
} as const;

/** A late unlock still joins the picture with its sound up to this long after the start. */
export const SOUND_JOIN_LIMIT_MS = 2300;
/** Each letter of the product name starts this much after the one before it. */
export const LETTER_STEP_MS = 38;
/** The version tag follows the letters. */
export const TAG_DELAY_MS = 2134;
export const SKIP_SOUND_FADE_MS = 320;
export const UNMOUNT_SOUND_FADE_MS = 200;
