// Colours as the screen's sRGB channels, and the sRGB transfer function between those channels
// and linear light.

/** Red, green and blue of a gamma-encoded sRGB colour, each 0..255 (not necessarily whole). */
export type Rgb = readonly [number, number, number];

const hexColour = /^#[0-9a-f]{6}$/i;

/** Whether `text` is a colour written #rrggbb. */
export function isHexColour(text: string): boolean {
  return hexColour.test(text);
}

/** The channels of a #rrggbb colour; anything else is refused. */
export function parseHex(hex: string): Rgb {
  if (!isHexColour(hex)) throw new Error(`not a #rrggbb colour: ${hex}`);
  const value = parseInt(hex.slice(1), 16);
  return [(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
}

/** #rrggbb of whole channels in 0..255. */
export function toHex([r, g, b]: Rgb): string {
  return '#' + [r, g, b].map((channel) => channel.toString(16).padStart(2, '0')).join('');
}

/** A gamma-encoded sRGB channel (0..1) in linear light. */
export function srgbChannelToLinear(c: number): number {
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** A linear-light channel back to gamma-encoded sRGB (0..1, not clamped). */
export function linearChannelToSrgb(linear: number): number {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * Math.sign(linear) * Math.abs(linear) ** (1 / 2.4) - 0.055;
}
