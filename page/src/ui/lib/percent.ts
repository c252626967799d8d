/**
 * A fraction as a whole percent, halves rounded up. Products such as 0.285 × 100 land just below
 * the half (28.499…); trimming the product to twelve significant digits first restores the
 * decimal the fraction stands for, so the text and a progress bar's value always agree.
 */
export function wholePercent(fraction: number): number {
  return Math.round(Number((fraction * 100).toPrecision(12)));
}

/** The percentage as shown beside a bar: "29%", or nothing while there is no estimate. */
export function percentLabel(fraction: number | null | undefined): string {
  return typeof fraction === 'number' && Number.isFinite(fraction) ? `${wholePercent(fraction)}%` : '';
}
