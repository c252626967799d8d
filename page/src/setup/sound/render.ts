import { planCue, type ParamPlan, type VoicePlan } from './schedule';
import type { Cue } from './voices';

export interface CueHandle {
  /** Fades the cue out over `fadeMs` and stops its voices; does nothing once the cue is over. */
  stop(fadeMs?: number): void;
}

/** What a refused or failed cue hands back: stopping it does nothing. */
export const INERT_CUE: CueHandle = { stop() {} };

const DEFAULT_FADE_MS = 180;
const BUS_LOWPASS_Q = 0.5;
/** Lets the last voice's tail drain before the graph is taken apart. */
const DISCONNECT_DELAY_MS = 60;
const STOP_AFTER_FADE = 0.02;

function applyParam(param: AudioParam, plan: ParamPlan): void {
  param.setValueAtTime(plan.value, plan.at);
  for (const ramp of plan.ramps) {
    if (ramp.kind === 'linear') param.linearRampToValueAtTime(ramp.value, ramp.at);
    else param.exponentialRampToValueAtTime(ramp.value, ramp.at);
  }
}

function renderVoice(
  context: BaseAudioContext,
  bus: AudioNode,
  noiseBuffer: () => AudioBuffer,
  plan: VoicePlan,
  nodes: AudioNode[],
): AudioScheduledSourceNode {
  const { voice } = plan;
  let source: AudioScheduledSourceNode;
  let head: AudioNode;
  if (voice.kind === 'tone') {
    const oscillator = context.createOscillator();
    oscillator.type = voice.wave;
    applyParam(oscillator.frequency, plan.frequency);
    if (voice.detune !== undefined) oscillator.detune.value = voice.detune;
    source = head = oscillator;
    nodes.push(oscillator);
  } else {
    const buffer = context.createBufferSource();
    buffer.buffer = noiseBuffer();
    buffer.loop = true;
    const filter = context.createBiquadFilter();
    filter.type = voice.filter;
    filter.Q.value = voice.q;
    applyParam(filter.frequency, plan.frequency);
    buffer.connect(filter);
    source = buffer;
    head = filter;
    nodes.push(buffer, filter);
  }
  const envelope = context.createGain();
  applyParam(envelope.gain, plan.envelope);
  head.connect(envelope);
  nodes.push(envelope);
  let out: AudioNode = envelope;
  if (voice.pan !== undefined) {
    const panner = context.createStereoPanner();
    panner.pan.value = voice.pan;
    envelope.connect(panner);
    nodes.push(panner);
    out = panner;
  }
  out.connect(bus);
  source.start(plan.start);
  source.stop(plan.stop);
  return source;
}

/**
 * Builds one cue's graph (its bus, then a few nodes per voice) into `output`. The graph takes itself
 * apart after its last voice. Answers undefined when the graph could not be built; whatever was
 * built is disconnected again.
 */
export function renderCue(
  context: BaseAudioContext,
  output: AudioNode,
  noiseBuffer: () => AudioBuffer,
  cue: Cue,
  offset: number,
): CueHandle | undefined {
  const nodes: AudioNode[] = [];
  let disconnected = false;
  const disconnect = () => {
    if (disconnected) return;
    disconnected = true;
    for (const node of nodes) node.disconnect();
  };

  let bus: GainNode;
  let sources: AudioScheduledSourceNode[];
  let endBound: number;
  try {
    const plan = planCue(cue, offset, context.currentTime);
    endBound = plan.endBound;
    bus = context.createGain();
    bus.gain.value = cue.gain;
    nodes.push(bus);
    let busOut: AudioNode = bus;
    if (cue.lowpass !== undefined) {
      const lowpass = context.createBiquadFilter();
      lowpass.type = 'lowpass';
      lowpass.frequency.value = cue.lowpass;
      lowpass.Q.value = BUS_LOWPASS_Q;
      bus.connect(lowpass);
      nodes.push(lowpass);
      busOut = lowpass;
    }
    busOut.connect(output);
    sources = plan.voices.map((voice) => renderVoice(context, bus, noiseBuffer, voice, nodes));
    if (plan.lastVoice < 0) disconnect();
    else sources[plan.lastVoice].onended = () => setTimeout(disconnect, DISCONNECT_DELAY_MS);
  } catch {
    // A graph that cannot be built is not worth a word to the page: the cue is simply dropped.
    disconnect();
    return undefined;
  }

  return {
    stop(fadeMs = DEFAULT_FADE_MS) {
      if (disconnected) return;
      const now = context.currentTime;
      const fade = Math.max(0, fadeMs) / 1000;
      bus.gain.cancelScheduledValues(now);
      bus.gain.setValueAtTime(bus.gain.value, now);
      bus.gain.linearRampToValueAtTime(0, now + fade);
      const stopAt = Math.min(now + fade + STOP_AFTER_FADE, endBound);
      for (const source of sources) {
        try {
          source.stop(stopAt);
        } catch {
          // A source the graph refuses to stop is already silent or gone.
        }
      }
    },
  };
}
