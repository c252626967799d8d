const NOISE_SEED = 3107613;

/**
 * Fills samples with white noise from a linear congruential generator. A fixed seed keeps every
 * burst the same from run to run, like the rest of the page's seeded visuals.
 */
export function fillNoise(samples: Float32Array): void {
  let state = NOISE_SEED;
  for (let i = 0; i < samples.length; i++) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    samples[i] = (state / 4294967295) * 2 - 1;
  }
}

/** One second of mono noise at the context's rate; noise voices loop it. */
export function createNoiseBuffer(context: BaseAudioContext): AudioBuffer {
  const buffer = context.createBuffer(1, context.sampleRate, context.sampleRate);
  fillNoise(buffer.getChannelData(0));
  return buffer;
}
