/**
 * What a run's status region says, and when. A screen reader reads every change of a live region,
 * and the host reports progress several times a second: the region speaks a phase change, and a
 * coarse percentage now and then, never sooner than `announcementGapMs` after its last words.
 */
export const announcementGapMs = 5000;
/** The percentage is spoken in steps this coarse. */
export const percentStep = 25;

export interface Announcement {
  phase: string;
  /** Whole percent in `percentStep` steps; null when there is no estimate or too little to say. */
  percent: number | null;
}

export interface Spoken extends Announcement {
  at: number;
}

export type AnnouncementStep = { say: Announcement } | { waitMs: number } | null;

/** The coarse percentage worth speaking for a fraction: 25, 50, 75, 100, or null below the first step. */
export function coarsePercent(fraction: number | null): number | null {
  if (fraction === null || !Number.isFinite(fraction)) return null;
  const step = Math.floor((Math.min(Math.max(fraction, 0), 1) * 100) / percentStep) * percentStep;
  return step > 0 ? step : null;
}

/**
 * Given what was said last and the run's state now: what to say now, how long to wait before
 * something new may be said, or nothing (nothing new worth saying).
 */
export function nextAnnouncement(last: Spoken | null, phase: string, fraction: number | null, now: number): AnnouncementStep {
  const percent = coarsePercent(fraction);
  const news = last === null || phase !== last.phase || (percent !== null && percent > (last.percent ?? 0));
  if (!news) return null;
  const waitMs = last === null ? 0 : last.at + announcementGapMs - now;
  return waitMs > 0 ? { waitMs } : { say: { phase, percent } };
}
