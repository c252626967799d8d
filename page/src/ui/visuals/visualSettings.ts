// The visual settings record, what follows from it, and how it is written on the document root.

import { isHexColour, parseHex, srgbChannelToLinear, type Rgb } from '../lib/rgb';

export type ThemeChoice = 'dark' | 'light' | 'system';
export type ResolvedTheme = 'dark' | 'light';

export interface VisualSettings {
  theme: ThemeChoice;
  glass: number;
  blur: number;
  opacity: number;
  accent: string;
  animations: boolean;
  reducedMotion: boolean;
  background: string;
  timeOfDay: string;
  dynamicBackground: boolean;
  uiScale: number;
  compact: boolean;
  performanceMode: boolean;
}

export const defaultVisualSettings: VisualSettings = {
  theme: 'dark',
  glass: 80,
  blur: 70,
  opacity: 55,
  accent: 'emerald',
  animations: true,
  reducedMotion: false,
  background: 'auto',
  timeOfDay: 'auto',
  dynamicBackground: true,
  uiScale: 100,
  compact: false,
  performanceMode: false,
};

export interface ResolvedAccent {
  color: string;
  ink: string;
}

export const accentPalette: Readonly<Record<string, ResolvedAccent>> = {
  emerald: { color: 'oklch(0.83 0.125 164)', ink: '#04140d' },
  sky: { color: 'oklch(0.8 0.115 235)', ink: '#04101a' },
  violet: { color: 'oklch(0.76 0.14 295)', ink: '#0e0818' },
  amber: { color: 'oklch(0.84 0.14 78)', ink: '#1a1204' },
  rose: { color: 'oklch(0.76 0.15 12)', ink: '#1a0609' },
};

const darkInk = '#080c10';
const lightInk = '#ffffff';

function relativeLuminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((channel) => srgbChannelToLinear(channel / 255));
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}

function contrastRatio(a: number, b: number): number {
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

/** A #rrggbb accent is its own colour with the more legible ink; a name goes through the palette. */
export function resolveAccent(accent: string): ResolvedAccent {
  if (isHexColour(accent)) {
    const luminance = relativeLuminance(parseHex(accent));
    const againstDark = contrastRatio(luminance, relativeLuminance([8, 12, 16]));
    const againstWhite = contrastRatio(luminance, 1);
    return { color: accent, ink: againstDark >= againstWhite ? darkInk : lightInk };
  }
  return accentPalette[accent] ?? accentPalette.emerald!;
}

export interface DerivedVisuals {
  theme: ResolvedTheme;
  motion: boolean;
  backgroundAnimated: boolean;
}

export function deriveVisuals(settings: VisualSettings, systemPrefersDark: boolean): DerivedVisuals {
  const motion = settings.animations && !settings.reducedMotion;
  return {
    theme: settings.theme === 'system' ? (systemPrefersDark ? 'dark' : 'light') : settings.theme,
    motion,
    backgroundAnimated: settings.dynamicBackground && motion && !settings.performanceMode,
  };
}

const fraction = (percent: number) => (percent / 100).toFixed(3);

/** The root's data attributes and custom properties for these settings. */
export function rootMarks(settings: VisualSettings, derived: DerivedVisuals) {
  const accent = resolveAccent(settings.accent);
  return {
    attributes: {
      'data-qo-theme': derived.theme,
      'data-qo-motion': derived.motion ? 'full' : 'reduced',
      'data-qo-perf': settings.performanceMode ? 'on' : 'off',
      'data-qo-density': settings.compact ? 'compact' : 'comfortable',
    },
    properties: {
      '--qo-glass': fraction(settings.glass),
      '--qo-blur': fraction(settings.blur),
      '--qo-opacity': fraction(settings.opacity),
      '--qo-scale': fraction(settings.uiScale),
      '--qo-accent': accent.color,
      '--qo-on-accent': accent.ink,
    },
    colorScheme: derived.theme,
  };
}

export function applyRootMarks(root: HTMLElement, marks: ReturnType<typeof rootMarks>): void {
  for (const [name, value] of Object.entries(marks.attributes)) root.setAttribute(name, value);
  for (const [name, value] of Object.entries(marks.properties)) root.style.setProperty(name, value);
  root.style.colorScheme = marks.colorScheme;
}
