import type { MoonPhase, SunPosition } from './astronomy';
import { formatRgba } from './color';
import { clamp, formatNumber, positiveModulo, round2, smoothstep, toRadians } from '../../lib/numbers';
import type { SkyPalette } from './palettes';

/** A point on the background in percent of its width (x) and height (y). */
export interface ScreenPoint {
  x: number;
  y: number;
}

/** A sun or moon disc: where it sits, how big (hundredths of the height), how visible, its glow. */
export interface Disc {
  position: ScreenPoint;
  size: number;
  opacity: number;
  color: string;
  /** A CSS box-shadow of three soft rings. */
  halo: string;
}

/** The horizon line lies at 70% of the height; the sun's path spans most of the width. */
export function screenPosition(elevation: number, azimuth: number): ScreenPoint {
  const x = 50 + 44 * clamp((azimuth - 180) / 125, -1.12, 1.12);
  const y = 70 - 58 * Math.sin(toRadians(Math.max(elevation, -14)));
  return { x: round2(x), y: round2(y) };
}

interface HaloRing {
  color: string;
  alpha: number;
  blur: number;
  spread: number;
}

function haloShadow(rings: readonly HaloRing[]): string {
  return rings
    .map(
      ({ color, alpha, blur, spread }) =>
        `0 0 ${formatNumber(blur)}cqh ${formatNumber(spread)}cqh ${formatRgba(color, alpha)}`,
    )
    .join(', ');
}

export function sunDisc(sun: SunPosition, palette: SkyPalette): Disc {
  const alpha = palette.haloAlpha;
  return {
    position: screenPosition(sun.elevation, sun.azimuth),
    // Larger near the horizon, as the eye sees it.
    size: 5.8 + 0.9 * (1 - smoothstep(0, 14, sun.elevation)),
    opacity: smoothstep(-4, -0.3, sun.elevation),
    color: palette.sun,
    halo: haloShadow([
      { color: palette.sunHalo, alpha: alpha * 0.5, blur: 5, spread: 2 },
      { color: palette.sunHalo, alpha: alpha * 0.22, blur: 18, spread: 8 },
      { color: palette.sunHalo, alpha: alpha * 0.1, blur: 40, spread: 18 },
    ]),
  };
}

export const moonColors = { face: '#e9eef9', shade: 'rgb(150 170 210 / 0.16)', crater: '#c9d3e6' } as const;

/** The moon stands opposite the sun and shows once the sun is well below the horizon. */
export function moonDisc(sun: SunPosition, phase: MoonPhase): Disc {
  const strength = 0.1 + 0.9 * phase.illumination;
  return {
    position: screenPosition(-sun.elevation, positiveModulo(sun.azimuth + 180, 360)),
    size: 5.6,
    opacity: smoothstep(1, 8, -sun.elevation),
    color: moonColors.face,
    halo: haloShadow([
      { color: '#d6e4ff', alpha: 0.2 * strength, blur: 4, spread: 1.6 },
      { color: '#aac8ff', alpha: 0.14 * strength, blur: 14, spread: 6 },
      { color: '#8cb4ff', alpha: 0.08 * strength, blur: 34, spread: 16 },
    ]),
  };
}

/** The glow follows the sun sideways near the horizon and settles to the middle as it climbs. */
export function glowCentreX(sun: SunPosition, sunX: number): number {
  return round2(50 + (sunX - 50) * (1 - smoothstep(6, 26, sun.elevation)));
}

export type SunPhaseName = 'night' | 'astronomical' | 'nautical' | 'civil' | 'golden' | 'day';
export type TimeOfDay = 'night' | 'dawn' | 'day' | 'dusk';

export function sunPhaseName(elevation: number): SunPhaseName {
  if (elevation < -18) return 'night';
  if (elevation < -12) return 'astronomical';
  if (elevation < -6) return 'nautical';
  if (elevation < -0.833) return 'civil';
  if (elevation < 6) return 'golden';
  return 'day';
}

export function timeOfDayName(elevation: number, hourAngle: number): TimeOfDay {
  if (elevation < -6) return 'night';
  if (elevation >= 8) return 'day';
  return hourAngle < 0 ? 'dawn' : 'dusk';
}
