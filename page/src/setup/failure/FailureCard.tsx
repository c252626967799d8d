import { useEffect, useId, useRef, useState } from 'react';
import { percentLabel } from '../../ui/lib/percent';
import type { FinishedEvent, ProgressEvent, SetupInfo } from '../bridge/records';
import { setupBridge } from '../bridge/setupBridge';
import { pageReady } from '../readySignal';
import { useReadySignal } from '../useReadySignal';
import { rejectionText } from '../flow/facts';
import { voice } from '../status/pageVoice';
import { useRunVoice } from '../status/useRunVoice';
import { failureWords, fill, stopReason } from './failureTexts';

export interface FailureCardProps {
  language: string;
  /** The page cannot reach the setup at all: the host hands over by itself, nothing to press. */
  unreachable?: boolean;
}

interface RunView {
  mode: SetupInfo['mode'] | null;
  running: boolean;
  progress: ProgressEvent | null;
  finished: FinishedEvent | null;
}

/** The run the host still has, from its facts and its events. */
function useRun(): RunView {
  const [run, setRun] = useState<RunView>({ mode: null, running: false, progress: null, finished: null });
  useEffect(() => {
    let live = true;
    setupBridge.info().then(
      (info) =>
        live &&
        setRun((now) => ({ ...now, mode: info.mode, running: now.running || info.running, finished: now.finished ?? info.finished })),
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
 * so that it draws whatever else is broken. It takes the focus as it appears, and the run's
 * status is said by the page's voice at the same pace as on the screens it replaces.
 */
export function FailureCard({ language, unreachable = false }: FailureCardProps) {
  const words = failureWords(language);
  const run = useRun();
  // Painted, the card shows the window, whatever failed before the page could say it is ready.
  useReadySignal(pageReady);
  const [fallback, setFallback] = useState<{ pending: boolean; refusal: string | null }>({ pending: false, refusal: null });
  const title = useId();
  const line = useId();
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => heading.current?.focus(), []);
  const inProgress = run.running && run.finished === null;
  const update = run.mode === 'update';

  let status: string | null = null;
  if (run.finished) status = run.finished.ok ? words.installed : stopReason(words, run.finished.code);
  else if (run.running)
    status = run.progress?.progress != null ? fill(words.running, { percent: percentLabel(run.progress.progress) }) : words.runningUnknown;

  useRunVoice({
    running: inProgress,
    progress: run.progress,
    outcome: run.finished ? status : null,
    words: ({ percent }) => (percent === null ? words.runningUnknown : fill(words.running, { percent: `${percent}%` })),
  });

  // The classic installer never comes by itself in an update, nor while a run goes on: after a
  // failed update, the card offers it itself.
  const offersFallback = !inProgress && (!update || run.finished?.ok === false);
  const handOver = () => {
    if (fallback.pending) return;
    setFallback({ pending: true, refusal: null });
    void setupBridge.fallback().then(
      () => setFallback({ pending: true, refusal: null }),
      (reason: unknown) => {
        const refusal = words.fallbackErrors[rejectionText(reason) === 'busy' ? 'busy' : 'failed'];
        setFallback({ pending: false, refusal });
        voice().say(refusal);
      },
    );
  };
  const close = () => void setupBridge.window('close').catch(() => undefined);

  let message: string = update ? words.messageUpdate : words.message;
  if (unreachable) message = `${words.noShell} ${words.noShellUpdate}`;

  return (
    <div className="page-failure" lang={language} role="alertdialog" aria-labelledby={title} aria-describedby={line}>
      <h1 id={title} ref={heading} className="page-failure__title" tabIndex={-1}>
        {words.title}
      </h1>
      <p id={line}>{message}</p>
      {/* Plain text: the page's voice says the run's status at a listener's pace. */}
      {status !== null ? <p className="page-failure__status">{status}</p> : null}
      {fallback.refusal !== null ? <p className="page-failure__refusal">{fallback.refusal}</p> : null}
      {unreachable ? null : (
        <div className="page-failure__actions">
          {offersFallback ? (
            <button type="button" aria-disabled={fallback.pending || undefined} onClick={handOver}>
              {fallback.pending ? words.fallbackPending : words.fallback}
            </button>
          ) : null}
          <button type="button" onClick={close}>
            {words.close}
          </button>
        </div>
      )}
    </div>
  );
}
