import { clamp, lerp } from '../../lib/numbers';
import { linearSrgbToOklab, oklabToLinearSrgb, type Oklab } from '../../lib/oklab';
import { linearChannelToSrgb, parseHex, srgbChannelToLinear, toHex, type Rgb } from '../../lib/rgb';

/** "rgb(r g b / a)" with the alpha to three decimals. */
export function formatRgba(hex: string, alpha: number): string {
  const [r, g, b] = parseHex(hex);
  return `rgb(${r} ${g} ${b} / ${clamp(alpha, 0, 1).toFixed(3)})`;
}

function rgbToOklab([r, g, b]: Rgb): Oklab {
  return linearSrgbToOklab(srgbChannelToLinear(r / 255), srgbChannelToLinear(g / 255), srgbChannelToLinear(b / 255));
}

function oklabToRgb(lab: Oklab): Rgb {
  const encode = (linear: number) => clamp(Math.round(linearChannelToSrgb(linear) * 255), 0, 255);
  const [r, g, b] = oklabToLinearSrgb(lab);
  return [encode(r), encode(g), encode(b)];
}

// Palette colours repeat endlessly across mixes, so each colour text is converted once.
const oklabByHex = new Map<string, Oklab>();

function oklabOf(hex: string): Oklab {
  let lab = oklabByHex.get(hex);
  if (!lab) {
    lab = rgbToOklab(parseHex(hex));
    oklabByHex.set(hex, lab);
  }
  return lab;
}

/**
 * Mixes two #rrggbb colours in OKLab: `t` at or below 0 (or equal colours) gives `from`, at or above
 * 1 gives `to`; channels are rounded back to 0..255.
 */
export function mixColors(from: string, to: string, t: number): string {
  if (t <= 0 || from === to) return from;
  if (t >= 1) return to;
  const a = oklabOf(from);
  const b = oklabOf(to);
  return toHex(oklabToRgb([lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t)]));
}
