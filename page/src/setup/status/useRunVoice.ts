import { useEffect, useRef } from 'react';
import type { ProgressEvent } from '../bridge/records';
import { voice, type StatusWords } from './pageVoice';

export interface RunVoice {
  /** A run is on screen and has not ended: its status is said, paced. */
  running: boolean;
  progress: ProgressEvent | null;
  /**
   * Said once as the run comes on screen, and the run's status starts from nothing after it.
   * Without it the voice goes on with the run it already knows (a failure card taking a screen's
   * place halfway through).
   */
  opening?: string;
  /** Once the run has ended: said once, and nothing the run waited to say comes after it. */
  outcome: string | null;
  words: StatusWords;
}

/** A run's status in the setup's words: the phase, and the coarse percentage when there is one. */
export const progressWords =
  (t: (key: string) => string): StatusWords =>
  ({ phase, percent }) => {
    const text = t(`setup.progress.${phase}`);
    return percent === null ? text : `${text} ${percent}%`;
  };

/**
 * Feeds a run to the page's voice. The voice outlives every screen, so switching between the tour
 * and the progress card neither silences nor repeats the run's status.
 */
export function useRunVoice({ running, progress, opening, outcome, words }: RunVoice): void {
  const latest = useRef({ opening, words });
  latest.current = { opening, words };
  const phase = progress?.phase ?? 'preparing';
  const fraction = progress?.progress ?? null;

  useEffect(() => {
    if (running && latest.current.opening !== undefined) voice().startRun(latest.current.opening);
  }, [running]);

  useEffect(() => {
    if (running && outcome === null) voice().status({ phase, fraction }, (said) => latest.current.words(said));
  }, [running, outcome, phase, fraction]);

  useEffect(() => {
    if (outcome === null) return;
    voice().stopRun();
    voice().say(outcome);
  }, [outcome]);
}
