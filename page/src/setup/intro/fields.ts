import { mulberry32 } from '../../ui/lib/random';
import { INTRO_TIMING } from './timing';

/** A mote of light flying in to the mark; offsets in vmin, times in ms. */
export interface Mote {
  x: number;
  y: number;
  size: number;
  opacity: number;
  accent: boolean;
  delay: number;
  duration: number;
}

/** A spark thrown out at the impact; offsets in vmin, times in ms. */
export type Spark = Mote;

/** A star of the sky layer, placed in percent; times in ms. */
export interface Star {
  x: number;
  y: number;
  size: number;
  opacity: number;
  period: number;
  delay: number;
}

const MOTE_SEED = 24301;
const SPARK_SEED = 720983;
const STAR_SEED = 358949;
const MOTE_COUNT = 34;
const SPARK_COUNT = 18;
const STAR_COUNT = 46;

/** Nearest whole number, halves going up (2.5 → 3). */
const round = (value: number): number => Math.floor(value + 0.5);

/** The motes' flight lasts at least half the time from the mark's start to its landing. */
const MIN_MOTE_FLIGHT = round((INTRO_TIMING.impact - INTRO_TIMING.logo) / 2);

export function generateMotes(): Mote[] {
  const draw = mulberry32(MOTE_SEED);
  return Array.from({ length: MOTE_COUNT }, (_, i) => {
    const angle = (i / MOTE_COUNT) * 2 * Math.PI + draw() * 0.5;
    const radius = 22 + draw() * 26;
    const start = INTRO_TIMING.logo + round(draw() * 320);
    const arrival = INTRO_TIMING.impact - round(draw() * 150);
    const size = 2 + round(draw() * 3);
    const opacity = 0.35 + draw() * 0.5;
    const accent = draw() > 0.35;
    return {
      // A flattened ring, wider than it is tall.
      x: Math.cos(angle) * radius,
      y: Math.sin(angle) * radius * 0.78,
      size,
      opacity,
      accent,
      delay: start,
      duration: Math.max(MIN_MOTE_FLIGHT, arrival - start),
    };
  });
}

export function generateSparks(): Spark[] {
  const draw = mulberry32(SPARK_SEED);
  return Array.from({ length: SPARK_COUNT }, (_, i) => {
    const angle = (i / SPARK_COUNT) * 2 * Math.PI + (draw() - 0.5) * 0.6;
    const radius = 13 + draw() * 19;
    const size = 2 + round(draw() * 2);
    const delay = INTRO_TIMING.impact + round(draw() * 70);
    const duration = round(560 + draw() * 380);
    const opacity = 0.5 + draw() * 0.45;
    const accent = draw() > 0.3;
    return {
      x: Math.cos(angle) * radius,
      y: Math.sin(angle) * radius * 0.82,
      size,
      opacity,
      accent,
      delay,
      duration,
    };
  });
}

/** The centre of the sky stays clear for the mark and the text. */
const insideClearing = (x: number, y: number): boolean => Math.hypot((x - 50) / 30, (y - 46) / 26) < 1;

/** Stars with how many candidates it took to find them. */
export function generateStarField(): { stars: Star[]; candidates: number } {
  const draw = mulberry32(STAR_SEED);
  const stars: Star[] = [];
  let candidates = 0;
  while (stars.length < STAR_COUNT) {
    candidates++;
    // Every candidate takes all six draws, kept or not, so the sequence never shifts.
    const x = draw() * 100;
    const y = draw() * 100;
    const size = draw() > 0.72 ? 2 : 1;
    const opacity = 0.32 + draw() * 0.58;
    const period = round(2200 + draw() * 2600);
    const delay = round(draw() * 2400);
    if (!insideClearing(x, y)) stars.push({ x, y, size, opacity, period, delay });
  }
  return { stars, candidates };
}

export const generateStars = (): Star[] => generateStarField().stars;
