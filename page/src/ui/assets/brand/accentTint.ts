import { clamp, smoothstep } from '../../lib/numbers';
import type { Rgb } from '../../lib/rgb';
import { srgbToOklch, type Oklch } from './colour';

// The logo mark is drawn in one colour. To show it in the accent colour without a second picture,
// we search a CSS filter chain (sepia, saturate, hue-rotate, brightness) that carries that colour
// onto the accent's hue and chroma, with a lightness that follows the accent's. Browsers apply
// these filters to gamma-encoded sRGB and clamp after every step, so the simulation does too.

export const markColour: Rgb = [44, 112, 204];
const mark = srgbToOklch(markColour);

export interface TintFilter {
  sepia: number;
  saturate: number;
  hueRotate: number;
  brightness: number;
}

type Matrix = readonly [number, number, number, number, number, number, number, number, number];

const wrapSigned = (degrees: number) => ((((degrees + 180) % 360) + 360) % 360) - 180;
const channel = (value: number) => clamp(value, 0, 255);

function apply(m: Matrix, [r, g, b]: Rgb): Rgb {
  return [
    channel(m[0] * r + m[1] * g + m[2] * b),
    channel(m[3] * r + m[4] * g + m[5] * b),
    channel(m[6] * r + m[7] * g + m[8] * b),
  ];
}

function sepiaMatrix(amount: number): Matrix {
  const k = 1 - amount;
  return [
    0.393 + 0.607 * k, 0.769 - 0.769 * k, 0.189 - 0.189 * k,
    0.349 - 0.349 * k, 0.686 + 0.314 * k, 0.168 - 0.168 * k,
    0.272 - 0.272 * k, 0.534 - 0.534 * k, 0.131 + 0.869 * k,
  ];
}

function saturateMatrix(s: number): Matrix {
  return [
    0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s,
    0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s,
    0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s,
  ];
}

function hueRotateMatrix(degrees: number): Matrix {
  const a = (degrees * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  return [
    0.213 + cos * 0.787 - sin * 0.213, 0.715 - cos * 0.715 - sin * 0.715, 0.072 - cos * 0.072 + sin * 0.928,
    0.213 - cos * 0.213 + sin * 0.143, 0.715 + cos * 0.285 + sin * 0.14, 0.072 - cos * 0.072 - sin * 0.283,
    0.213 - cos * 0.213 - sin * 0.787, 0.715 - cos * 0.715 + sin * 0.715, 0.072 + cos * 0.928 + sin * 0.072,
  ];
}

/** The mark's colour after the filter chain, in OKLCH. */
export function simulate(filter: TintFilter): Oklch {
  let rgb = apply(sepiaMatrix(filter.sepia), markColour);
  rgb = apply(saturateMatrix(filter.saturate), rgb);
  rgb = apply(hueRotateMatrix(filter.hueRotate), rgb);
  rgb = rgb.map((value) => channel(value * filter.brightness)) as unknown as Rgb;
  return srgbToOklch(rgb);
}

const achromatic = 0.002;

function hueError(filter: TintFilter, target: Oklch): number {
  return Math.abs(wrapSigned(target.h - simulate(filter).h));
}

/** Turns the hue rotation until the simulated hue meets the target's (mutates `filter`). */
function refineHue(filter: TintFilter, target: Oklch): void {
  if (target.c < achromatic || filter.saturate < 0.02) return;

  let error = Infinity;
  for (let i = 0; i < 8; i += 1) {
    const signed = wrapSigned(target.h - simulate(filter).h);
    error = Math.abs(signed);
    if (error < 0.25) return;
    filter.hueRotate = wrapSigned(filter.hueRotate + signed);
  }
  error = hueError(filter, target);
  if (error < 0.5) return;

  // Following the error got stuck (clamping bends the hue circle): search the whole circle, but
  // only among rotations that keep most of the colour.
  const chromaFloor = 0.7 * simulate(filter).c;
  let best = filter.hueRotate;
  let bestError = Infinity;
  for (let rotation = -180; rotation <= 178; rotation += 2) {
    const candidate = { ...filter, hueRotate: rotation };
    if (simulate(candidate).c < chromaFloor) continue;
    const candidateError = hueError(candidate, target);
    if (candidateError < bestError) {
      best = rotation;
      bestError = candidateError;
    }
  }

  let lo = best - 2;
  let hi = best + 2;
  const errorAt = (rotation: number) => hueError({ ...filter, hueRotate: rotation }, target);
  for (let round = 0; round < 24; round += 1) {
    const m1 = lo + (hi - lo) / 3;
    const m2 = hi - (hi - lo) / 3;
    if (errorAt(m1) <= errorAt(m2)) hi = m2;
    else lo = m1;
  }
  const narrowed = (lo + hi) / 2;
  filter.hueRotate = wrapSigned(errorAt(narrowed) <= bestError ? narrowed : best);
}

/** Finds `x` in lo..hi where the increasing `measure(x)` reaches `goal`. */
function bisect(lo: number, hi: number, goal: number, measure: (x: number) => number): number {
  for (let round = 0; round < 20; round += 1) {
    const mid = (lo + hi) / 2;
    if (measure(mid) < goal) lo = mid;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

function fitLightness(filter: TintFilter, target: Oklch): void {
  const goal = mark.l + clamp(0.6 * (target.l - 0.78), -0.08, 0.15);
  filter.brightness = bisect(0.4, 2.4, goal, (b) => simulate({ ...filter, brightness: b }).l);
}

export function solveTint(target: Oklch): TintFilter {
  const chromatic = target.c >= achromatic;
  const filter: TintFilter = {
    sepia: 0,
    saturate: clamp(target.c / 0.1, 0, 1),
    hueRotate: chromatic ? wrapSigned(target.h - mark.h) : 0,
    brightness: 1,
  };

  refineHue(filter, target);

  // Warm hues are out of reach by rotation alone; sepia pulls the colour there first, then the
  // saturation brings the chroma back to what it was.
  const warmth = smoothstep(22, 52, target.h) * (1 - smoothstep(128, 158, target.h));
  if (chromatic && warmth > 0) {
    const chroma = simulate(filter).c;
    filter.sepia = warmth;
    for (let pass = 0; pass < 3; pass += 1) {
      refineHue(filter, target);
      filter.saturate = bisect(0, 6, chroma, (s) => simulate({ ...filter, saturate: s }).c);
    }
  }

  fitLightness(filter, target);

  if (chromatic && hueError(filter, target) > 1) {
    refineHue(filter, target);
    fitLightness(filter, target);
  }
  return filter;
}

/** The filter chain as CSS, leaving out every step that would change nothing visible. */
export function formatTint({ sepia, saturate, hueRotate, brightness }: TintFilter): string {
  const parts: string[] = [];
  if (sepia >= 0.005) parts.push(`sepia(${sepia.toFixed(3)})`);
  if (Math.abs(saturate - 1) >= 0.005) parts.push(`saturate(${saturate.toFixed(3)})`);
  if (Math.abs(hueRotate) >= 0.5) parts.push(`hue-rotate(${hueRotate.toFixed(1)}deg)`);
  if (Math.abs(brightness - 1) >= 0.005) parts.push(`brightness(${brightness.toFixed(3)})`);
  return parts.join(' ');
}
