import { useEffect, useId, useState } from 'react';
import { percentLabel } from '../../ui/lib/percent';
import type { FinishedEvent, ProgressEvent } from '../bridge/records';
import { setupBridge } from '../bridge/setupBridge';
import { pageReady } from '../readySignal';
import { useReadySignal } from '../useReadySignal';
import { failureWords, fill } from './failureTexts';

export interface FailureCardProps {
  language: string;
  /** The page cannot reach the setup at all: the host hands over by itself, nothing to press. */
  unreachable?: boolean;
}

interface RunView {
  running: boolean;
  progress: ProgressEvent | null;
  finished: FinishedEvent | null;
}

/** The run the host still has, from its facts and its events. */
function useRun(): RunView {
  const [run, setRun] = useState<RunView>({ running: false, progress: null, finished: null });
  useEffect(() => {
    let live = true;
    setupBridge.info().then(
      (info) => live && setRun((now) => ({ ...now, running: now.running || info.running, finished: now.finished ?? info.finished })),
      () => undefined,
    );
    const stopProgress = setupBridge.onProgress((progress) => setRun((now) => ({ ...now, running: true, progress })));
    const stopFinished = setupBridge.onFinished((finished) => setRun((now) => ({ ...now, running: true, finished })));
    return () => {
      live = false;
      stopProgress();
      stopFinished();
    };
  }, []);
  return run;
}

/**
 * What the page shows when a part of it failed: one line of what happened, the run's state when
 * there is one, the classic installer and close. Plain elements and the entry's own styles only,
 * so that it draws whatever else is broken.
 */
export function FailureCard({ language, unreachable = false }: FailureCardProps) {
  const words = failureWords(language);
  const run = useRun();
  // Painted, the card shows the window, whatever failed before the page could say it is ready.
  useReadySignal(pageReady);
  const [refusal, setRefusal] = useState<string | null>(null);
  const title = useId();
  const line = useId();
  const inProgress = run.running && run.finished === null;

  let status: string | null = null;
  if (run.finished) status = run.finished.ok ? words.installed : fill(words.failed, { code: run.finished.code });
  else if (run.running)
    status = run.progress?.progress != null ? fill(words.running, { percent: percentLabel(run.progress.progress) }) : words.runningUnknown;

  const fallback = () =>
    void setupBridge.fallback().then(
      () => setRefusal(null),
      (reason: unknown) => setRefusal(String(reason instanceof Error ? reason.message : reason)),
    );
  const close = () => void setupBridge.window('close').catch(() => undefined);

  return (
    <div className="page-failure" lang={language} role="alertdialog" aria-labelledby={title} aria-describedby={line}>
      <h1 id={title} className="page-failure__title" tabIndex={-1}>
        {words.title}
      </h1>
      <p id={line}>{unreachable ? words.noShell : words.message}</p>
      {status !== null ? (
        <p className="page-failure__status" role="status">
          {status}
        </p>
      ) : null}
      {refusal !== null ? <p role="alert">{refusal}</p> : null}
      {unreachable ? null : (
        <div className="page-failure__actions">
          {inProgress ? null : (
            <button type="button" onClick={fallback}>
              {words.fallback}
            </button>
          )}
          <button type="button" onClick={close}>
            {words.close}
          </button>
        </div>
      )}
    </div>
  );
}
