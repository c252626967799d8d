import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { ProgressEvent } from '../bridge/records';
import { nextAnnouncement, type Spoken } from './progressAnnouncement';

/** The run's progress as its status region speaks it: paced by `nextAnnouncement`. */
export function useProgressAnnouncement(progress: ProgressEvent | null): string {
  const { t } = useTranslation();
  const phase = progress?.phase ?? 'preparing';
  const fraction = progress?.progress ?? null;
  const [spoken, setSpoken] = useState<Spoken | null>(null);
  const [recheck, setRecheck] = useState(0);

  useEffect(() => {
    const now = Date.now();
    const step = nextAnnouncement(spoken, phase, fraction, now);
    if (step === null) return;
    if ('say' in step) {
      setSpoken({ ...step.say, at: now });
      return;
    }
    // Something new came too soon: looked at again once the gap has passed.
    const timer = setTimeout(() => setRecheck((count) => count + 1), step.waitMs);
    return () => clearTimeout(timer);
  }, [spoken, phase, fraction, recheck]);

  if (spoken === null) return '';
  const text = t(`setup.progress.${spoken.phase}`);
  return spoken.percent === null ? text : `${text} ${spoken.percent}%`;
}

export interface RunStatusProps {
  progress: ProgressEvent | null;
  /** Once the run has ended: what the region says instead, once. */
  outcome?: string | null;
}

/**
 * The one polite status of a run, heard and not seen: the card shows the same facts in its own
 * way. The region is in the document, empty, before it first speaks, so the first words are heard.
 */
export function RunStatus({ progress, outcome = null }: RunStatusProps) {
  const running = useProgressAnnouncement(outcome === null ? progress : null);
  const [listening, setListening] = useState(false);
  useEffect(() => setListening(true), []);
  return (
    <p role="status" className="sr-only">
      {listening ? (outcome ?? running) : ''}
    </p>
  );
}
