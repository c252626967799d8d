import { cueLength, voiceEnd, type Cue, type Voice } from './voices';

/** Envelopes start and end here: exponential ramps cannot reach zero. */
export const ENVELOPE_FLOOR = 0.0001;
/** Scheduling lead, so the first events are never already in the past when they reach the graph. */
const START_LEAD = 0.005;
/** A voice that would sound for less than this after the offset is left out of an offset cue. */
const MIN_REMAINING = 0.04;
/** Sources run on a little after their envelope has reached the floor. */
const STOP_TAIL = 0.03;
const END_MARGIN = 0.05;

/** An audio parameter's schedule: a value set at a moment, then ramps in order. */
export interface ParamPlan {
  value: number;
  at: number;
  ramps: { kind: 'linear' | 'exponential'; value: number; at: number }[];
}

export interface VoicePlan {
  voice: Voice;
  /** The oscillator's pitch, or the noise filter's frequency. */
  frequency: ParamPlan;
  envelope: ParamPlan;
  start: number;
  stop: number;
}

export interface CuePlan {
  /** Context time at which the cue would have started, offset included. */
  origin: number;
  /** No source of the cue needs to run past this. */
  endBound: number;
  voices: VoicePlan[];
  /** The voice that stops last (the first such on a tie), or -1 when no voice is left. */
  lastVoice: number;
}

/** Envelope level `x` seconds into a voice: a linear attack, then an exponential decay to the floor. */
export function envelopeAt(voice: Pick<Voice, 'attack' | 'decay' | 'gain'>, x: number): number {
  const peak = Math.max(voice.gain, ENVELOPE_FLOOR);
  if (x <= 0) return ENVELOPE_FLOOR;
  if (x < voice.attack) return ENVELOPE_FLOOR + ((peak - ENVELOPE_FLOOR) * x) / voice.attack;
  const intoDecay = Math.min((x - voice.attack) / voice.decay, 1);
  return peak * Math.pow(ENVELOPE_FLOOR / peak, intoDecay);
}

/** Frequency `k` seconds into an exponential glide from `from` to `to` lasting `glide` seconds. */
export function glideAt(from: number, to: number, glide: number, k: number): number {
  if (k >= glide) return to;
  return from * Math.pow(to / from, k / glide);
}

function glideTime(voice: Voice): number | undefined {
  if (voice.to === undefined) return undefined;
  return voice.kind === 'tone' ? voice.glide : voice.attack + voice.decay;
}

function frequencyPlan(voice: Voice, voiceOrigin: number, start: number, k: number): ParamPlan {
  const glide = glideTime(voice);
  if (voice.to === undefined || glide === undefined) return { value: voice.freq, at: start, ramps: [] };
  const plan: ParamPlan = { value: glideAt(voice.freq, voice.to, glide, k), at: start, ramps: [] };
  if (k < glide) plan.ramps.push({ kind: 'exponential', value: voice.to, at: voiceOrigin + glide });
  return plan;
}

function envelopePlan(voice: Voice, start: number, peakAt: number, k: number): ParamPlan {
  const plan: ParamPlan = { value: envelopeAt(voice, k), at: start, ramps: [] };
  if (peakAt > start) {
    plan.ramps.push({ kind: 'linear', value: Math.max(voice.gain, ENVELOPE_FLOOR), at: peakAt });
  }
  plan.ramps.push({ kind: 'exponential', value: ENVELOPE_FLOOR, at: peakAt + voice.decay });
  return plan;
}

/**
 * Lays a cue out on the context's clock. With an offset the cue sounds as if it had started that
 * many seconds ago: voices already over are left out, the others join part-way through their
 * envelopes and glides.
 */
export function planCue(cue: Cue, offset: number, currentTime: number): CuePlan {
  const o = Math.max(0, Number.isFinite(offset) ? offset : 0);
  const t0 = currentTime + START_LEAD;
  const origin = t0 - o;
  const voices: VoicePlan[] = [];
  for (const voice of cue.voices) {
    if (o > 0 && voiceEnd(voice) - o < MIN_REMAINING) continue;
    const k = Math.max(0, o - voice.at);
    const voiceOrigin = origin + voice.at;
    const start = Math.max(t0, voiceOrigin);
    const peakAt = voiceOrigin + voice.attack;
    voices.push({
      voice,
      frequency: frequencyPlan(voice, voiceOrigin, start, k),
      envelope: envelopePlan(voice, start, peakAt, k),
      start,
      stop: peakAt + voice.decay + STOP_TAIL,
    });
  }
  let lastVoice = -1;
  voices.forEach((plan, index) => {
    if (lastVoice < 0 || plan.stop > voices[lastVoice].stop) lastVoice = index;
  });
  return { origin, endBound: origin + cueLength(cue) + END_MARGIN, voices, lastVoice };
}
