import { clamp, positiveModulo, toDegrees, toRadians } from '../../lib/numbers';

/** A place on Earth: degrees north and east, and its wall clock's offset from UTC in minutes. */
export interface GeoLocation {
  latitude: number;
  longitude: number;
  utcOffsetMinutes: number;
}

export interface SunPosition {
  /** Degrees above the horizon, without refraction. */
  elevation: number;
  /** Degrees clockwise from north. */
  azimuth: number;
  /** Degrees, negative before solar noon. */
  hourAngle: number;
  /** The sun's apparent ecliptic longitude in degrees (the moon phase is measured against it). */
  apparentLongitude: number;
}

export interface MoonPhase {
  /** 0 new, 0.5 full, growing through the month. */
  phase: number;
  /** Lit fraction of the disc, 0..1. */
  illumination: number;
  waxing: boolean;
}

const MS_PER_DAY = 86_400_000;
const sinDeg = (degrees: number) => Math.sin(toRadians(degrees));
const cosDeg = (degrees: number) => Math.cos(toRadians(degrees));

function julianDay(utcMs: number): number {
  return utcMs / MS_PER_DAY + 2440587.5;
}

/** The sun as seen from `location` at the UTC instant `utcMs` (NOAA's solar equations). */
export function sunPosition(utcMs: number, location: GeoLocation): SunPosition {
  const T = (julianDay(utcMs) - 2451545) / 36525;

  const meanLongitude = positiveModulo(280.46646 + T * (36000.76983 + 0.0003032 * T), 360);
  const meanAnomaly = 357.52911 + T * (35999.05029 - 0.0001537 * T);
  const eccentricity = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);

  const centre =
    sinDeg(meanAnomaly) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
    sinDeg(2 * meanAnomaly) * (0.019993 - 0.000101 * T) +
    sinDeg(3 * meanAnomaly) * 0.000289;
  const omega = 125.04 - 1934.136 * T;
  const apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * sinDeg(omega);

  const obliquity =
    23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - 0.001813 * T))) / 60) / 60 + 0.00256 * cosDeg(omega);
  const declination = toDegrees(Math.asin(sinDeg(obliquity) * sinDeg(apparentLongitude)));

  const y = Math.tan(toRadians(obliquity / 2)) ** 2;
  const L0 = toRadians(meanLongitude);
  const M = toRadians(meanAnomaly);
  const e = eccentricity;
  const equationOfTimeMinutes =
    4 *
    toDegrees(
      y * Math.sin(2 * L0) -
        2 * e * Math.sin(M) +
        4 * e * y * Math.sin(M) * Math.cos(2 * L0) -
        0.5 * y * y * Math.sin(4 * L0) -
        1.25 * e * e * Math.sin(2 * M),
    );

  const trueSolarMinutes = positiveModulo(
    positiveModulo(utcMs / 60_000, 1440) + equationOfTimeMinutes + 4 * location.longitude,
    1440,
  );
  const hourAngle = trueSolarMinutes / 4 - 180;

  const latitude = location.latitude;
  const cosZenith = clamp(
    sinDeg(latitude) * sinDeg(declination) + cosDeg(latitude) * cosDeg(declination) * cosDeg(hourAngle),
    -1,
    1,
  );
  const zenith = toDegrees(Math.acos(cosZenith));
  const elevation = 90 - zenith;

  const k = cosDeg(latitude) * sinDeg(zenith);
  let azimuth: number;
  if (Math.abs(k) < 1e-9) {
    azimuth = hourAngle > 0 ? 270 : 90;
  } else {
    const A = toDegrees(
      Math.acos(clamp((sinDeg(latitude) * cosDeg(zenith) - sinDeg(declination)) / k, -1, 1)),
    );
    azimuth = positiveModulo(hourAngle > 0 ? A + 180 : 540 - A, 360);
  }

  return { elevation, azimuth, hourAngle, apparentLongitude };
}

/** The moon's phase at `utcMs`, measured from the sun's apparent longitude at the same instant. */
export function moonPhase(utcMs: number, sunApparentLongitude: number): MoonPhase {
  const d = julianDay(utcMs) - 2451545;
  const L = 218.316 + 13.176396 * d;
  const Mm = 134.963 + 13.064993 * d;
  const Ms = 357.529 + 0.98560028 * d;
  const D = 297.85 + 12.190749 * d;
  const F = 93.272 + 13.22935 * d;
  const moonLongitude =
    L +
    6.289 * sinDeg(Mm) +
    1.274 * sinDeg(2 * D - Mm) +
    0.658 * sinDeg(2 * D) +
    0.214 * sinDeg(2 * Mm) -
    0.186 * sinDeg(Ms) -
    0.114 * sinDeg(2 * F);
  const phase = positiveModulo(moonLongitude - sunApparentLongitude, 360) / 360;
  return { phase, illumination: (1 - Math.cos(2 * Math.PI * phase)) / 2, waxing: phase < 0.5 };
}
