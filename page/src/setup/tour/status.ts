import { percentLabel } from '../../ui/lib/percent';
/** The parts of the host's run events the tour shows. */
export interface TourProgress {
  phase: string;
  progress: number | null;
}
export interface TourFinished {
  ok: boolean;
}

export interface InstallStatus {
  /** Text key of the status line. */
  textKey: string;
  /** Whole percent with a "%" sign, or empty when there is nothing to count. */
  percent: string;
  /** Progress bar value; null makes the bar indeterminate. */
  value: number | null;
  done: boolean;
}

export function installStatus(progress: TourProgress | null, finished: TourFinished | null): InstallStatus {
  if (finished?.ok) return { textKey: 'setup.tour.installed', percent: '', value: 1, done: true };
  const fraction = progress?.progress;
  const known = typeof fraction === 'number' && Number.isFinite(fraction);
  return {
    textKey: `setup.progress.${progress?.phase ?? 'preparing'}`,
    percent: percentLabel(fraction),
    value: known ? fraction : null,
    done: false,
  };
}
