import type { GeoLocation } from './astronomy';

/** The reference location whose sky the background shows. */
export const referenceLocation: GeoLocation = { latitude: 41.31, longitude: 69.28, utcOffsetMinutes: 300 };

/**
 * The UTC instant whose sky is drawn for a local clock reading: the user's wall-clock time on their
 * calendar day is taken as the same wall-clock time at `location`. Everyone thus sees the reference
 * place's sky at their own time of day.
 */
export function sceneInstant(clockMs: number, location: GeoLocation = referenceLocation): number {
  const local = new Date(clockMs);
  const wallClockAsUtc = Date.UTC(
    local.getFullYear(),
    local.getMonth(),
    local.getDate(),
    local.getHours(),
    local.getMinutes(),
    local.getSeconds(),
    local.getMilliseconds(),
  );
  return wallClockAsUtc - location.utcOffsetMinutes * 60_000;
}
