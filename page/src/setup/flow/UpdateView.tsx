import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../ui/components/Button';
import { ProgressBar } from '../../ui/components/ProgressBar';
import { Logo } from '../../ui/components/Logo';
import { percentLabel } from '../../ui/lib/percent';
import type { FinishedEvent, ProgressEvent, SetupInfo } from '../bridge/records';
import { setupBridge, startPreviewRun } from '../bridge/setupBridge';
import { runCodeKey } from '../i18n/runCodes';
import { progressWords, useRunVoice } from '../status/useRunVoice';

/** The three states of an update run; the finished event decides once and for all. */
export type UpdateState = 'running' | 'succeeded' | 'failed';

export function updateState(finished: FinishedEvent | null): UpdateState {
  if (finished === null) return 'running';
  return finished.ok ? 'succeeded' : 'failed';
}

const titleKeys: Record<UpdateState, string> = {
  running: 'setup.update.title',
  succeeded: 'setup.update.done',
  failed: 'setup.update.failed',
};

/**
 * The small card of an unattended update. The host started the run before the page was ready; a
 * run that already ended arrives in the facts. The user moves the window by the card.
 */
export function UpdateView({ info }: { info: SetupInfo }) {
  const { t } = useTranslation();
  const [progress, setProgress] = useState<ProgressEvent | null>(null);
  const [finished, setFinished] = useState<FinishedEvent | null>(info.finished);
  const state = updateState(finished);

  useEffect(() => {
    const stopProgress = setupBridge.onProgress(setProgress);
    // Nothing moves the card back to running once a run has ended.
    const stopFinished = setupBridge.onFinished((event) => setFinished((current) => current ?? event));
    const stopRun = setupBridge.native ? undefined : startPreviewRun();
    return () => {
      stopProgress();
      stopFinished();
      stopRun?.();
    };
  }, []);

  const existing = info.existing?.version;
  const title = t(titleKeys[state]);
  const line =
    state === 'failed'
      ? t('setup.update.failedHint', { reason: t(runCodeKey(finished!.code), { code: finished!.code }) })
      : state === 'succeeded'
        ? t('setup.update.restarting')
        : t(`setup.progress.${progress?.phase ?? 'preparing'}`);
  const value = state === 'succeeded' ? 1 : (progress?.progress ?? null);
  // The run, paced, and then its outcome, once, in the page's one voice.
  useRunVoice({
    running: state === 'running',
    progress,
    opening: t('setup.update.title'),
    outcome: state === 'running' ? null : `${title}. ${line}`,
    words: progressWords(t),
  });
  return (
    <div className="setup-update" data-drag-region="">
      <div className="flex items-center gap-3" data-drag-region="">
        <Logo size={2.25} aria-hidden="true" className="setup-update__logo" />
        <div className="flex flex-col gap-1 min-w-0" data-drag-region="">
          <h1 className="text-sm font-semibold">{title}</h1>
          <span className="setup-update__versions text-xs text-ink-3 qo-tabular">
            {existing ? `${existing} → ${info.version}` : info.version}
          </span>
        </div>
      </div>
      {state === 'failed' ? (
        // The one text that says what went wrong: beside the button where there is room, above it
        // (the card's whole width) where there is not.
        <div className="setup-update__failed flex items-center justify-between gap-3">
          <p className="setup-update__hint text-xs text-ink-2">{line}</p>
          <Button size="sm" onClick={() => void setupBridge.exit(finished!.code).catch(() => undefined)}>
            {t('setup.done.close')}
          </Button>
        </div>
      ) : (
        <div className="flex flex-col gap-2">
          <ProgressBar size="sm" value={value} label={t('setup.update.title')} />
          <div className="flex items-center justify-between gap-3 text-xs text-ink-3">
            <span>{line}</span>
            {/* Drawn only under forced colours, where the thin bar alone says too little. */}
            <span className="setup-update__percent qo-tabular" aria-hidden="true">
              {percentLabel(value)}
            </span>
          </div>
        </div>
      )}
    </div>
  );
}
