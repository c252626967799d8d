/**
 * Mulberry32: a tiny seeded generator. Every random-looking visual of the page draws from it with a
 * fixed seed, so the picture is the same on every run.
 *
 * Returns a function that yields fractions in [0, 1); each call advances the 32-bit state by
 * 0x6D2B79F5 and scrambles it.
 */
export function mulberry32(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
