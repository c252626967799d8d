import type { Cue } from './voices';
import { masterLevel, type SoundPreferences } from './preferences';

/** Event cues (alerts, results) never pile on top of each other closer than this. */
export const EVENT_SPACING_MS = 250;

export interface AdmissionContext {
  preferences: SoundPreferences;
  /** The page is visible: the engine's own flag and the document not reporting itself hidden. */
  visible: boolean;
  /** Skip the preference and visibility rules. */
  force: boolean;
  /** Monotonic clock in ms. */
  now: number;
}

/**
 * Decides whether a cue may sound now. Only an admitted cue moves the clocks, so a burst of refused
 * requests never delays the next real one.
 */
export class Admission {
  readonly #lastAdmitted = new Map<string, number>();
  #lastEvent: number | undefined;

  admit(name: string, cue: Cue, context: AdmissionContext): boolean {
    const { preferences, now } = context;
    if (!context.force) {
      if (!preferences.enabled || masterLevel(preferences.volume) === 0 || !context.visible) return false;
      if (cue.group === 'hover' && !preferences.hover) return false;
    }
    const last = this.#lastAdmitted.get(name);
    if (last !== undefined && now - last < cue.minInterval) return false;
    if (cue.group === 'event') {
      if (this.#lastEvent !== undefined && now - this.#lastEvent < EVENT_SPACING_MS) return false;
      this.#lastEvent = now;
    }
    this.#lastAdmitted.set(name, now);
    return true;
  }
}
