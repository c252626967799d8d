// Colour reading and conversion for the accent tint: CSS colour text to OKLCH, and sRGB to OKLCH.

import { linearSrgbToOklab } from '../../lib/oklab';
import { isHexColour, parseHex, srgbChannelToLinear, type Rgb } from '../../lib/rgb';

/** Red, green and blue in linear light, each 0..1. */
type LinearRgb = readonly [number, number, number];

export interface Oklch {
  l: number;
  c: number;
  /** Degrees, 0..360. */
  h: number;
}

function linearRgbToOklch([r, g, b]: LinearRgb): Oklch {
  const [L, A, B] = linearSrgbToOklab(r, g, b);
  const h = (Math.atan2(B, A) * 180) / Math.PI;
  return { l: L, c: Math.hypot(A, B), h: h < 0 ? h + 360 : h };
}

/** OKLCH of an sRGB colour. */
export function srgbToOklch([r, g, b]: Rgb): Oklch {
  return linearRgbToOklch([srgbChannelToLinear(r / 255), srgbChannelToLinear(g / 255), srgbChannelToLinear(b / 255)]);
}

// Display P3 (linear) to linear sRGB.
const p3ToSrgbLinear = [
  [1.2249401, -0.2249404, 0],
  [-0.0420569, 1.0420571, 0],
  [-0.0196376, -0.0786361, 1.0982735],
] as const;

function hslToSrgb(h: number, s: number, l: number): Rgb {
  const k = (n: number) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n: number) => 255 * (l - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1)));
  return [f(0), f(8), f(4)];
}

/** A number, or a percentage scaled so that 100% is `full`. */
function amount(token: string, full: number): number | undefined {
  const match = /^(-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?)(%?)$/i.exec(token);
  if (!match) return undefined;
  const value = Number(match[1]);
  return match[2] ? (value / 100) * full : value;
}

function angle(token: string): number | undefined {
  const match = /^(-?(?:\d+\.?\d*|\.\d+))(deg|turn|rad|grad)?$/i.exec(token);
  if (!match) return undefined;
  const value = Number(match[1]);
  switch (match[2]?.toLowerCase()) {
    case 'turn':
      return value * 360;
    case 'rad':
      return (value * 180) / Math.PI;
    case 'grad':
      return value * 0.9;
    default:
      return value;
  }
}

const wrapDegrees = (h: number) => ((h % 360) + 360) % 360;

/** The channel tokens of `name(...)`, alpha dropped; commas and blanks both separate. */
function functionArguments(text: string): { name: string; args: string[] } | undefined {
  const match = /^([a-z-]+)\(([^()]*)\)$/i.exec(text.trim());
  if (!match) return undefined;
  const name = match[1]!.toLowerCase();
  const channels = match[2]!.split('/')[0]!;
  const args = channels.split(/[\s,]+/).filter(Boolean);
  // The comma forms of rgb() and hsl() carry the alpha as a fourth value.
  const legacyAlpha = /^(rgb|hsl)a?$/.test(name) && match[2]!.includes(',') && args.length === 4;
  return { name, args: legacyAlpha ? args.slice(0, 3) : args };
}

function all<T>(values: (T | undefined)[]): T[] | undefined {
  return values.every((value) => value !== undefined) ? (values as T[]) : undefined;
}

/** Reads a CSS colour as OKLCH, or undefined when the text is not a colour this reader knows. */
export function parseColour(text: string): Oklch | undefined {
  const source = text.trim().toLowerCase();

  const hex = source.replace(/^#([0-9a-f])([0-9a-f])([0-9a-f])$/, '#$1$1$2$2$3$3');
  if (isHexColour(hex)) return srgbToOklch(parseHex(hex));

  const call = functionArguments(source);
  if (!call) return undefined;
  const { name, args } = call;

  if (name === 'oklch' && args.length === 3) {
    const values = all([amount(args[0]!, 1), amount(args[1]!, 0.4), angle(args[2]!)]);
    return values && { l: values[0]!, c: values[1]!, h: wrapDegrees(values[2]!) };
  }
  if ((name === 'rgb' || name === 'rgba') && args.length === 3) {
    const values = all(args.map((arg) => amount(arg, 255)));
    return values && srgbToOklch(values as unknown as Rgb);
  }
  if ((name === 'hsl' || name === 'hsla') && args.length === 3) {
    const values = all([angle(args[0]!), amount(args[1]!, 100), amount(args[2]!, 100)]);
    return values && srgbToOklch(hslToSrgb(wrapDegrees(values[0]!), values[1]! / 100, values[2]! / 100));
  }
  if (name === 'color' && args.length === 4) {
    const values = all(args.slice(1).map((arg) => amount(arg, 1)));
    if (!values) return undefined;
    switch (args[0]) {
      case 'srgb':
        return srgbToOklch(values.map((v) => v * 255) as unknown as Rgb);
      case 'srgb-linear':
        return linearRgbToOklch(values as unknown as LinearRgb);
      case 'display-p3': {
        const linear = values.map(srgbChannelToLinear);
        const mapped = p3ToSrgbLinear.map(
          (row) => row[0] * linear[0]! + row[1] * linear[1]! + row[2] * linear[2]!,
        ) as unknown as LinearRgb;
        return linearRgbToOklch(mapped);
      }
      default:
        return undefined;
    }
  }
  return undefined;
}
