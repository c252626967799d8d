// The style sheet's motion tokens, mirrored for the animation library.

export const durations = { fast: 0.15, base: 0.22, slow: 0.32 } as const;

export const easings = {
  out: [0.22, 1, 0.36, 1],
  inOut: [0.65, 0, 0.35, 1],
} as const satisfies Record<string, readonly [number, number, number, number]>;

export const transitions = {
  base: { duration: durations.base, ease: easings.out },
  layout: { type: 'spring', stiffness: 520, damping: 42, mass: 0.9 },
} as const;
