/** Clamps `value` into [min, max]. */
export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** The cubic ease 3x² − 2x³ of a fraction already in [0, 1]. */
export function smoothFraction(x: number): number {
  return x * x * (3 - 2 * x);
}

/** Hermite step between two edges: 0 at or below `edge0`, 1 at or above `edge1`. */
export function smoothstep(edge0: number, edge1: number, value: number): number {
  return smoothFraction(clamp((value - edge0) / (edge1 - edge0), 0, 1));
}

export function lerp(from: number, to: number, t: number): number {
  return from + (to - from) * t;
}

/** Rounds to two decimals (a plain number, for further arithmetic and comparisons). */
export function round2(value: number): number {
  return Math.round(value * 100) / 100;
}

/**
 * Writes a number with at most two decimals and no trailing zeros (26.9, not 26.90), the way the
 * style values of the sky are written. Negative zero is written as 0.
 */
export function formatNumber(value: number): string {
  const rounded = round2(value);
  return String(rounded === 0 ? 0 : rounded);
}

export const toRadians = (degrees: number): number => (degrees * Math.PI) / 180;
export const toDegrees = (radians: number): number => (radians * 180) / Math.PI;

/** Modulo whose result has the sign of the divisor (never negative for a positive divisor). */
export function positiveModulo(value: number, divisor: number): number {
  return ((value % divisor) + divisor) % divisor;
}
