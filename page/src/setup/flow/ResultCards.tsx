import { ArrowRight, Check, RotateCcw } from 'lucide-react';
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../ui/components/Button';
import { Banner } from '../../ui/components/Banner';
import { ProgressBar } from '../../ui/components/ProgressBar';
import { Spinner } from '../../ui/components/Spinner';
import { Glass } from '../../ui/components/Glass';
import { Logo } from '../../ui/components/Logo';
import { percentLabel } from '../../ui/lib/percent';
import type { ProgressEvent } from '../bridge/records';
import { runCodeKey } from '../i18n/runCodes';
import { ReplayLink } from './ReplayLink';
import { ScreenHeading } from './ScreenHeading';
import type { FallbackState } from './WelcomeForm';

const centred = 'setup__card setup__card--center';

export interface InstallingCardProps {
  existing: boolean;
  dir: string;
  progress: ProgressEvent | null;
  /** Absent for an existing install: its run brings no tour. */
  onReplay?: () => void;
}

/**
 * The run without the tour. The phase and the percentage beside the bar are plain text, which
 * changes on every progress event; what a screen reader hears of the run is the page's voice.
 */
export function InstallingCard({ existing, dir, progress, onReplay }: InstallingCardProps) {
  const { t } = useTranslation();
  const title = t(existing ? 'setup.progress.titleUpdate' : 'setup.progress.title');
  return (
    <Glass hero className={centred}>
      <Logo size={3.5} aria-hidden="true" />
      <div className="flex flex-col items-center gap-1 text-center">
        <ScreenHeading className="text-xl font-semibold">{title}</ScreenHeading>
        <p className="text-sm text-ink-2">{t(`setup.progress.${progress?.phase ?? 'preparing'}`)}</p>
      </div>
      <div className="flex flex-col gap-2 w-full max-w-md">
        <ProgressBar value={progress?.progress ?? null} label={t('setup.progress.title')} />
        <div className="flex items-center justify-between gap-3 text-xs text-ink-3">
          <span className="min-w-0 truncate" title={dir}>
            {dir}
          </span>
          <span className="qo-tabular" aria-hidden="true">
            {percentLabel(progress?.progress)}
          </span>
        </div>
      </div>
      {onReplay ? <ReplayLink onOpen={onReplay} /> : null}
    </Glass>
  );
}

export interface DoneCardProps {
  existing: boolean;
  version: string;
  launchAfter: boolean;
  error: string | null;
  onClose(): void;
  onLaunch(): void;
  onReplay?: () => void;
}

export function DoneCard({ existing, version, launchAfter, error, onClose, onLaunch, onReplay }: DoneCardProps) {
  const { t } = useTranslation();
  const hint = useId();
  return (
    <Glass hero className={centred}>
      <div className="setup__seal">
        <Check aria-hidden="true" />
      </div>
      <div className="flex flex-col items-center gap-1 text-center">
        <ScreenHeading className="text-xl font-semibold" aria-describedby={hint}>
          {t(existing ? 'setup.done.titleUpdate' : 'setup.done.title', { version })}
        </ScreenHeading>
        <p id={hint} className="text-sm text-ink-2">
          {t(launchAfter ? 'setup.done.launching' : 'setup.done.hint')}
        </p>
      </div>
      {launchAfter ? (
        <Spinner />
      ) : (
        <div className="flex items-center gap-3">
          <Button variant="ghost" onClick={onClose}>
            {t('setup.done.close')}
          </Button>
          <Button variant="primary" iconRight={<ArrowRight aria-hidden="true" />} onClick={onLaunch}>
            {t('setup.done.launch')}
          </Button>
        </div>
      )}
      {error !== null ? <Banner live={false} level="critical" title={t('setup.failed.launch')} message={error} /> : null}
      {!launchAfter && onReplay ? <ReplayLink onOpen={onReplay} /> : null}
    </Glass>
  );
}

export interface FailedCardProps {
  code: number;
  fallback: FallbackState;
  onFallback(): void;
  onRetry(): void;
}

export function FailedCard({ code, fallback, onFallback, onRetry }: FailedCardProps) {
  const { t } = useTranslation();
  const message = useId();
  return (
    <Glass hero className={centred}>
      <div className="flex flex-col items-center gap-1 text-center max-w-sm">
        <ScreenHeading className="text-xl font-semibold" aria-describedby={message}>
          {t('setup.failed.title')}
        </ScreenHeading>
        <p id={message} className="text-sm text-ink-2">
          {t('setup.failed.message', { reason: t(runCodeKey(code), { code }) })}
        </p>
      </div>
      {fallback.error !== null ? <Banner live={false} level="critical" title={t('setup.fallback')} message={fallback.error} /> : null}
      <div className="flex items-center gap-3">
        {/* Waiting keeps the focus on the button (a disabled one would drop it): a press meanwhile does nothing. */}
        <Button variant="ghost" icon={fallback.pending ? <Spinner /> : undefined} aria-disabled={fallback.pending || undefined} onClick={onFallback}>
          {t(fallback.pending ? 'setup.fallbackPending' : 'setup.fallback')}
        </Button>
        <Button variant="primary" icon={<RotateCcw aria-hidden="true" />} disabled={fallback.pending} onClick={onRetry}>
          {t('setup.failed.retry')}
        </Button>
      </div>
    </Glass>
  );
}
