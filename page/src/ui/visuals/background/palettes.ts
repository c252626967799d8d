import { mixColors } from './color';
import { clamp, lerp, smoothFraction } from '../../lib/numbers';

/** The sky's look for one sun elevation. Colours are #rrggbb; amounts are fractions or percents. */
export interface SkyPalette {
  /** Five colours, top of the sky to the horizon. */
  sky: readonly string[];
  /** Percent of the accent mixed into the horizon colour. */
  accentHorizon: number;
  glow: string;
  glowAlpha: number;
  /** Percent of the accent in the lower glow. */
  accentGlow: number;
  /** Four hill colours, far to near. */
  layers: readonly string[];
  /** Opacity of the star layer. */
  stars: number;
  wash: string;
  washTop: number;
  washBottom: number;
  sun: string;
  sunHalo: string;
  haloAlpha: number;
}

/** A palette pinned to the sun elevation (degrees) at which it applies exactly. */
export interface PaletteKey {
  elevation: number;
  palette: SkyPalette;
}

export type SkyTrack = readonly PaletteKey[];

function palette(
  sky: string,
  layers: string,
  accentHorizon: number,
  glow: string,
  glowAlpha: number,
  accentGlow: number,
  stars: number,
  wash: string,
  washTop: number,
  washBottom: number,
  sun: string,
  sunHalo: string,
  haloAlpha: number,
): SkyPalette {
  return {
    sky: sky.split(' '),
    accentHorizon,
    glow,
    glowAlpha,
    accentGlow,
    layers: layers.split(' '),
    stars,
    wash,
    washTop,
    washBottom,
    sun,
    sunHalo,
    haloAlpha,
  };
}

// prettier-ignore
const night = palette('#04060b #070c18 #0c1a2e #123044 #12303f', '#173049 #11253a #0b192a #070f1a',
  22, '#8ea6d6', 0, 34, 0.9, '#020408', 0.3, 0.42, '#ffd2a0', '#ff9a60', 0);
// prettier-ignore
const nautical = palette('#05080f #090f1e #0f1e36 #173550 #1c405c', '#1a3450 #13283f #0c1b2d #07101b',
  16, '#5a6fa8', 0.1, 26, 0.72, '#020408', 0.3, 0.42, '#ffc890', '#ff9a60', 0);
// prettier-ignore
const civilMorning = palette('#050c1c #0c193b #1c2e5e #5a6192 #a3839d', '#34416b #283357 #1b2541 #0f1627',
  8, '#d8a4b6', 0.24, 14, 0.34, '#03050c', 0.32, 0.44, '#ffc6a0', '#ff9a78', 0.2);
// prettier-ignore
const sunriseMorning = palette('#07102b #142455 #39396c #b07b92 #f0aa8a', '#5a5784 #403f66 #2a2a49 #16172a',
  0, '#ffc49a', 0.46, 6, 0.12, '#04060e', 0.34, 0.44, '#ffe0b8', '#ffb88a', 0.45);
// prettier-ignore
const lowSunMorning = palette('#07173b #132c64 #3c4b7c #d09e96 #f8cc98', '#5b6890 #455273 #2f3a56 #1a2237',
  0, '#ffd6a6', 0.5, 4, 0.02, '#040812', 0.32, 0.44, '#fff0cf', '#ffd29a', 0.8);
// prettier-ignore
const goldenMorning = palette('#081b41 #10356a #2c5c91 #a9b8c2 #f0dab0', '#40628a #304c6f #223954 #14253b',
  6, '#ffe4b8', 0.44, 6, 0, '#040a16', 0.3, 0.44, '#fff6e0', '#ffe0a8', 0.9);
// prettier-ignore
const civilEvening = palette('#06091b #111439 #26265d #624878 #b46e78', '#3a3561 #2a264b #1b1935 #0f0e1f',
  8, '#e8937a', 0.26, 14, 0.34, '#04030c', 0.34, 0.46, '#ffb88a', '#ff8a5c', 0.2);
// prettier-ignore
const sunsetEvening = palette('#090b24 #1c1b49 #44316e #a4526e #ec8c5c', '#4a2e52 #33203f #20152d #110b1a',
  0, '#ff9e6a', 0.52, 6, 0.14, '#04030a', 0.34, 0.46, '#ffc890', '#ff9a5c', 0.5);
// prettier-ignore
const lowSunEvening = palette('#09163b #1b2866 #4c3f76 #cf7c6c #f6a660', '#583a5c #3f2a48 #291c35 #150f1f',
  0, '#ffae6e', 0.55, 4, 0.02, '#05040c', 0.32, 0.46, '#ffd49a', '#ffa860', 0.85);
// prettier-ignore
const goldenEvening = palette('#081a43 #13336e #34578f #c2a592 #f5c586', '#4b5076 #373a5b #252843 #15172b',
  4, '#ffcb8c', 0.46, 6, 0, '#040816', 0.3, 0.44, '#ffeccc', '#ffc88a', 0.9);
// prettier-ignore
const forenoon = palette('#0a1f46 #103973 #24619f #72a8d6 #bcd9ee', '#2e628e #224e73 #193d5c #102a42',
  10, '#fff0d0', 0.4, 8, 0, '#040a16', 0.3, 0.44, '#fffaea', '#fff0c8', 0.95);
// prettier-ignore
const highSun = palette('#0c2245 #143d73 #2a68a8 #6aa8dc #a6d3f1', '#2a5f8c #1f4a70 #173a59 #0f2740',
  18, '#fff4d6', 0.42, 10, 0, '#040a16', 0.3, 0.44, '#fffae8', '#fff0c8', 1);

function track(...keys: [number, SkyPalette][]): SkyTrack {
  return keys.map(([elevation, p]) => ({ elevation, palette: p }));
}

/** The dark theme's tracks: the night and full-day keys are shared, the twilight keys are not. */
export const morningTrack: SkyTrack = track(
  [-18, night], [-12, nautical], [-7, civilMorning], [-2.5, sunriseMorning],
  [2, lowSunMorning], [6.5, goldenMorning], [12, forenoon], [22, highSun],
);
export const eveningTrack: SkyTrack = track(
  [-18, night], [-12, nautical], [-7, civilEvening], [-2.5, sunsetEvening],
  [2, lowSunEvening], [6.5, goldenEvening], [12, forenoon], [22, highSun],
);

/** Mixes two palettes field by field: numbers linearly, colours in OKLab. */
export function mixPalettes(from: SkyPalette, to: SkyPalette, t: number): SkyPalette {
  const color = (a: string, b: string) => mixColors(a, b, t);
  const amount = (a: number, b: number) => (t <= 0 ? a : t >= 1 ? b : lerp(a, b, t));
  return {
    sky: from.sky.map((c, i) => color(c, to.sky[i])),
    accentHorizon: amount(from.accentHorizon, to.accentHorizon),
    glow: color(from.glow, to.glow),
    glowAlpha: amount(from.glowAlpha, to.glowAlpha),
    accentGlow: amount(from.accentGlow, to.accentGlow),
    layers: from.layers.map((c, i) => color(c, to.layers[i])),
    stars: amount(from.stars, to.stars),
    wash: color(from.wash, to.wash),
    washTop: amount(from.washTop, to.washTop),
    washBottom: amount(from.washBottom, to.washBottom),
    sun: color(from.sun, to.sun),
    sunHalo: color(from.sunHalo, to.sunHalo),
    haloAlpha: amount(from.haloAlpha, to.haloAlpha),
  };
}

/** A track's palette for a sun elevation: clamped at both ends, eased between neighbouring keys. */
export function paletteOnTrack(keys: SkyTrack, elevation: number): SkyPalette {
  if (keys.length === 0) throw new Error('empty sky track');
  if (elevation <= keys[0].elevation) return keys[0].palette;
  const last = keys[keys.length - 1];
  if (elevation >= last.elevation) return last.palette;
  let upper = 1;
  while (keys[upper].elevation <= elevation) upper += 1;
  const below = keys[upper - 1];
  const above = keys[upper];
  const position = (elevation - below.elevation) / (above.elevation - below.elevation);
  return mixPalettes(below.palette, above.palette, smoothFraction(position));
}

/**
 * How far the evening track weighs in, from the hour angle: 0 (morning only) until about 20° before
 * solar noon, 1 (evening only) from 20° after it, blended across noon and again across midnight.
 */
export function eveningWeight(hourAngle: number): number {
  const fromNearestNoonOrMidnight =
    Math.abs(hourAngle) < 90 ? hourAngle : Math.sign(hourAngle) * (180 - Math.abs(hourAngle));
  return clamp(0.5 + fromNearestNoonOrMidnight / 40, 0, 1);
}

/** The sky's palette for the sun's elevation and hour angle (degrees). */
export function skyPalette(elevation: number, hourAngle: number): SkyPalette {
  const weight = eveningWeight(hourAngle);
  if (weight <= 0) return paletteOnTrack(morningTrack, elevation);
  if (weight >= 1) return paletteOnTrack(eveningTrack, elevation);
  return mixPalettes(paletteOnTrack(morningTrack, elevation), paletteOnTrack(eveningTrack, elevation), weight);
}
