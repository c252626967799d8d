export interface SoundPreferences {
  enabled: boolean;
  /** 0 to 100. */
  volume: number;
  /** Allows cues of the hover group. */
  hover: boolean;
}

export const DEFAULT_SOUND_PREFERENCES: SoundPreferences = { enabled: true, volume: 70, hover: true };

/**
 * Level of the master gain for a volume. The power curve makes the lower half of the slider
 * usable; about 0.5086 at the default 70.
 */
export function masterLevel(volume: unknown): number {
  if (typeof volume !== 'number' || !Number.isFinite(volume) || volume <= 0) return 0;
  return 0.9 * Math.pow(Math.min(volume, 100) / 100, 1.6);
}
