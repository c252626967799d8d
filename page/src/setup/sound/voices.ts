/** The score format of a cue: oscillator tones and filtered noise bursts with their own envelopes. */

export type CueGroup = 'hover' | 'ui' | 'event' | 'ambient';

interface VoiceTiming {
  /** Start in seconds from the cue's start. */
  at: number;
  attack: number;
  decay: number;
  /** Peak level of the envelope. */
  gain: number;
  /** Stereo position, −1 left to 1 right. */
  pan?: number;
}

export interface ToneVoice extends VoiceTiming {
  kind: 'tone';
  wave: 'sine' | 'triangle';
  freq: number;
  /** Pitch glide target, reached `glide` seconds after the voice starts. */
  to?: number;
  glide?: number;
  /** Cents. */
  detune?: number;
}

export interface NoiseVoice extends VoiceTiming {
  kind: 'noise';
  filter: 'bandpass' | 'lowpass' | 'highpass';
  /** Filter frequency; with `to` it glides over the whole attack plus decay. */
  freq: number;
  to?: number;
  q: number;
}

export type Voice = ToneVoice | NoiseVoice;

export interface Cue {
  group: CueGroup;
  /** Level of the cue's bus. */
  gain: number;
  /** Cut-off of the bus's low-pass filter in Hz. */
  lowpass?: number;
  /** A cue is refused when the same cue was admitted less than this many ms ago. */
  minInterval: number;
  voices: readonly Voice[];
}

const TONE_ATTACK = 0.004;
const NOISE_ATTACK = 0.002;
const DEFAULT_Q = 0.7;

type ToneOptions = Omit<VoiceTiming, 'attack'> & {
  attack?: number;
  to?: number;
  glide?: number;
  detune?: number;
};

type NoiseOptions = Omit<VoiceTiming, 'attack'> & { attack?: number; to?: number; q?: number };

function tone(wave: ToneVoice['wave'], freq: number, options: ToneOptions): ToneVoice {
  return { kind: 'tone', wave, freq, ...options, attack: options.attack ?? TONE_ATTACK };
}

export const sine = (freq: number, options: ToneOptions): ToneVoice => tone('sine', freq, options);
export const triangle = (freq: number, options: ToneOptions): ToneVoice => tone('triangle', freq, options);

export function noise(filter: NoiseVoice['filter'], freq: number, options: NoiseOptions): NoiseVoice {
  return {
    kind: 'noise',
    filter,
    freq,
    ...options,
    attack: options.attack ?? NOISE_ATTACK,
    q: options.q ?? DEFAULT_Q,
  };
}

/** A bell: the base tone and an inharmonic overtone that dies away sooner and softer. */
export function bell(freq: number, at: number, decay: number, gain: number): ToneVoice[] {
  return [
    sine(freq, { at, decay, gain }),
    sine(freq * 2.76, { at, decay: Math.min(0.28, 0.3 * decay), gain: 0.18 * gain }),
  ];
}

/** The moment the voice's envelope has fully decayed, in seconds from the cue's start. */
export const voiceEnd = (voice: Voice): number => voice.at + voice.attack + voice.decay;

export const cueLength = (cue: Cue): number => Math.max(0, ...cue.voices.map(voiceEnd));
