import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SoundEngine } from './engine';
import { CUES, type CueName } from './cues';
import { cueLength } from './voices';
import { masterLevel, type SoundPreferences } from './preferences';
import { INERT_CUE } from './render';
import {
  FakeAudioContext,
  FakeBiquad,
  FakeBufferSource,
  FakeCompressor,
  FakeGain,
  FakeOscillator,
  type FakeAudioContextOptions,
  type FakeSource,
} from './testing/fakeAudioContext';

function setup(fake: FakeAudioContextOptions = {}, hidden = false) {
  let clock = 0;
  const contexts: FakeAudioContext[] = [];
  const doc = { visibilityState: hidden ? 'hidden' : 'visible' } as Document;
  const engine = new SoundEngine({
    createContext: () => {
      const context = new FakeAudioContext({ latencyHint: 'interactive' }, fake);
      contexts.push(context);
      return context.asAudioContext();
    },
    now: () => clock,
    document: doc,
  });
  return {
    engine,
    contexts,
    context: () => contexts[0],
    at: (ms: number) => {
      clock = ms;
    },
  };
}

/** The parameter a source's pitch lives on: the oscillator's frequency or its noise filter's. */
function pitchOf(source: FakeSource) {
  if (source instanceof FakeOscillator) return source.frequency;
  const filter = source.connections[0];
  if (!(filter instanceof FakeBiquad)) throw new Error('noise without its filter');
  return filter.frequency;
}

/** The gain node a source's envelope lives on. */
function envelopeOf(source: FakeSource) {
  const head = source.connections[0];
  const envelope = head instanceof FakeBiquad ? head.connections[0] : head;
  if (!(envelope instanceof FakeGain)) throw new Error('source without an envelope');
  return envelope.gain;
}

describe('cue table', () => {
  it.each<[CueName, number, number]>([
    ['click', 3, 0.087],
    ['intro', 27, 3.954],
    ['notification', 4, 1.224],
    ['friend-request', 6, 0.984],
    ['launch', 4, 1.36],
  ])('%s has %i voices and lasts %s s', (name, voices, length) => {
    expect(CUES[name].voices).toHaveLength(voices);
    expect(cueLength(CUES[name])).toBeCloseTo(length, 9);
  });

  it('a bell is its tone and a shorter, softer overtone at 2.76 times the pitch', () => {
    const [tone, overtone] = CUES.notification.voices;
    expect([tone.freq, tone.decay, tone.gain]).toEqual([880, 0.9, 0.36]);
    expect(overtone.freq).toBeCloseTo(2428.8, 9);
    expect(overtone.decay).toBeCloseTo(0.27, 9);
    expect(overtone.gain).toBeCloseTo(0.0648, 9);
    expect(overtone.at).toBe(tone.at);
  });
});

describe('master level', () => {
  it.each([
    [70, 0.5086],
    [100, 0.9],
    [150, 0.9],
    [0, 0],
    [-10, 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    ['70', 0],
  ])('volume %s gives %s', (volume, level) => {
    expect(masterLevel(volume)).toBeCloseTo(level, 4);
  });
});

describe('admission', () => {
  type Step = [at: number, cue: CueName, admitted: boolean];
  it.each<[string, Step[]]>([
    ['a click 20 ms after a click is refused', [[0, 'click', true], [20, 'click', false]]],
    ['a click 40 ms after a click plays', [[0, 'click', true], [40, 'click', true]]],
    [
      'a refused click does not move its clock',
      [[0, 'click', true], [20, 'click', false], [40, 'click', true]],
    ],
    ['different event cues 100 ms apart: the second waits for the spacing', [[0, 'success', true], [100, 'error', false]]],
    ['different event cues 250 ms apart both play', [[0, 'success', true], [250, 'error', true]]],
    [
      'an event refused by its own interval does not move the event clock',
      [[0, 'success', true], [260, 'success', false], [300, 'error', true]],
    ],
    ['ui cues are not spaced like events', [[0, 'success', true], [10, 'click', true]]],
    ['the intro plays once per three seconds', [[0, 'intro', true], [2999, 'intro', false], [3000, 'intro', true]]],
  ])('%s', (_name, steps) => {
    const { engine, at } = setup();
    for (const [ms, cue, admitted] of steps) {
      at(ms);
      expect(engine.play(cue) !== INERT_CUE, `${cue} at ${ms} ms`).toBe(admitted);
    }
  });

  it.each<[string, Partial<SoundPreferences>, boolean, CueName]>([
    ['sound switched off', { enabled: false }, false, 'click'],
    ['volume 0', { volume: 0 }, false, 'click'],
    ['a volume that is not a number', { volume: 'loud' as unknown as number }, false, 'click'],
    ['a hidden document', {}, true, 'intro'],
    ['hover sounds switched off', { hover: false }, false, 'hover'],
  ])('%s refuses every cue unless forced', (_name, preferences, hidden, cue) => {
    const { engine } = setup({}, hidden);
    engine.setPreferences(preferences);
    expect(engine.play(cue)).toBe(INERT_CUE);
    expect(engine.play(cue, { force: true })).not.toBe(INERT_CUE);
  });

  it('forcing does not bypass the pacing of a cue', () => {
    const { engine } = setup();
    expect(engine.play('click', { force: true })).not.toBe(INERT_CUE);
    expect(engine.play('click', { force: true })).toBe(INERT_CUE);
  });

  it("the page's own visibility flag refuses cues like a hidden document", () => {
    const { engine } = setup();
    engine.setVisible(false);
    expect(engine.play('click')).toBe(INERT_CUE);
    engine.setVisible(true);
    expect(engine.play('click')).not.toBe(INERT_CUE);
  });
});

describe('audio graph', () => {
  it('is made once, on first need, with the master level and the compressor before the output', () => {
    const { engine, contexts, at } = setup();
    expect(contexts).toHaveLength(0);
    engine.play('click');
    at(100);
    engine.play('click');
    expect(contexts).toHaveLength(1);
    const context = contexts[0];
    expect(context.options).toEqual({ latencyHint: 'interactive' });
    const [master, compressor] = context.nodes as [FakeGain, FakeCompressor];
    expect(master.gain.value).toBeCloseTo(0.5086, 4);
    expect(master.connections).toEqual([compressor]);
    expect(compressor.connections).toEqual([context.destination]);
    expect([
      compressor.threshold.value,
      compressor.knee.value,
      compressor.ratio.value,
      compressor.attack.value,
      compressor.release.value,
    ]).toEqual([-16, 12, 3, 0.003, 0.15]);
  });

  it('follows a volume change on the master gain', () => {
    const { engine, context } = setup();
    engine.play('click');
    engine.setPreferences({ volume: 100 });
    expect((context().nodes[0] as FakeGain).gain.value).toBeCloseTo(0.9, 6);
  });

  it('asks a suspended context to resume and drops that cue; the next one sounds', async () => {
    const { engine, context, at } = setup({ state: 'suspended' });
    expect(engine.play('click')).toBe(INERT_CUE);
    expect(context().resumeCalls).toBe(1);
    expect(context().sources).toHaveLength(0);
    await Promise.resolve();
    at(100);
    expect(engine.play('click')).not.toBe(INERT_CUE);
    expect(context().sources).toHaveLength(3);
  });

  it('a resume that fails is ignored', async () => {
    const { engine, context } = setup({ state: 'suspended', resume: 'fails' });
    expect(engine.play('click')).toBe(INERT_CUE);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(context().state).toBe('suspended');
  });

  it.each<[string, () => AudioContext | undefined]>([
    ['no audio support', () => undefined],
    [
      'a context that cannot be made',
      () => {
        throw new Error('NotSupportedError');
      },
    ],
  ])('%s: unlock answers false and every cue is inert', async (_name, createContext) => {
    const engine = new SoundEngine({ createContext, now: () => 0 });
    await expect(engine.unlock()).resolves.toBe(false);
    expect(engine.play('click', { force: true })).toBe(INERT_CUE);
    expect(() => INERT_CUE.stop(100)).not.toThrow();
  });

  it.each<[string, FakeAudioContextOptions, boolean]>([
    ['a running context', { state: 'running' }, true],
    ['a suspended context that resumes', { state: 'suspended', resume: 'runs' }, true],
    ['a suspended context that refuses', { state: 'suspended', resume: 'fails' }, false],
  ])('unlock with %s answers %s', async (_name, fake, unlocked) => {
    const { engine } = setup(fake);
    await expect(engine.unlock()).resolves.toBe(unlocked);
  });

  it('drops a cue whose nodes cannot be built and leaves nothing connected', () => {
    const { engine, context } = setup({ failing: ['panner'] });
    expect(engine.play('intro')).toBe(INERT_CUE);
    const cueNodes = context().nodes.slice(2);
    expect(cueNodes.length).toBeGreaterThan(0);
    expect(cueNodes.every((node) => node.disconnected)).toBe(true);
  });

  it('makes one second of looping noise once and shares it between voices and cues', () => {
    const { engine, context, at } = setup();
    engine.play('click');
    at(1000);
    engine.play('open');
    const noiseSources = context().sources.filter((s): s is FakeBufferSource => s instanceof FakeBufferSource);
    expect(noiseSources).toHaveLength(2);
    expect(context().buffers).toHaveLength(1);
    const [buffer] = context().buffers;
    expect([buffer.numberOfChannels, buffer.length, buffer.sampleRate]).toEqual([1, 48000, 48000]);
    expect(noiseSources.every((s) => s.buffer === buffer && s.loop)).toBe(true);
    const samples = buffer.getChannelData();
    expect(samples.every((s) => s >= -1 && s <= 1)).toBe(true);
    expect(new Set(samples.slice(0, 100)).size).toBe(100);
  });

  it('routes a cue through its bus and low-pass filter into the master gain', () => {
    const { engine, context } = setup();
    engine.play('click');
    const [master, , bus, lowpass] = context().nodes as [FakeGain, FakeCompressor, FakeGain, FakeBiquad];
    expect(bus.gain.value).toBe(1);
    expect(bus.connections).toEqual([lowpass]);
    expect([lowpass.type, lowpass.frequency.value, lowpass.Q.value]).toEqual(['lowpass', 6000, 0.5]);
    expect(lowpass.connections).toEqual([master]);
  });
});

describe('the intro joined 1.21 s late', () => {
  const NOW = 10;
  const t0 = NOW + 0.005;
  const origin = t0 - 1.21;

  function lateIntro() {
    const { engine, context } = setup();
    engine.unlock();
    context().currentTime = NOW;
    engine.play('intro', { offset: 1.21 });
    return context();
  }

  it('leaves out the swell voices that end within 0.04 s and keeps the rest in order', () => {
    const context = lateIntro();
    const startPitches = context.sources.map((source) => pitchOf(source).events[0].value);
    const expected = [
      55, 110, 164.8,
      92 * Math.pow(41 / 92, 0.06 / 0.3),
      1100 * Math.pow(180 / 1100, 0.06 / 0.424),
      5200, 1760, 2217.5, 2637, 3520,
      440, 440 * 2.76, 554.4, 554.4 * 2.76, 659.3, 659.3 * 2.76, 880, 880 * 2.76,
      220, 329.6, 554.4, 1318.5, 1318.5 * 2.76, 1760,
    ];
    expect(startPitches).toHaveLength(expected.length);
    startPitches.forEach((pitch, i) => expect(pitch, `voice ${i}`).toBeCloseTo(expected[i], 6));
  });

  it.each([
    // [source index, start, envelope at start, ramps as [kind, value, time]]
    {
      name: 'the drone joins in its decay',
      index: 0,
      start: t0,
      level: 0.42 * Math.pow(0.0001 / 0.42, (1.21 - 1.05) / 2.6),
      ramps: [['exponential', 0.0001, origin + 1.05 + 2.6]],
    },
    {
      name: 'the impact joins in its decay',
      index: 3,
      start: t0,
      level: 0.62 * Math.pow(0.0001 / 0.62, (0.06 - 0.006) / 1.25),
      ramps: [['exponential', 0.0001, origin + 1.156 + 1.25]],
    },
    {
      name: 'the first chime joins just after its peak',
      index: 6,
      start: t0,
      level: 0.075 * Math.pow(0.0001 / 0.075, (0.04 - 0.008) / 1.3),
      ramps: [['exponential', 0.0001, origin + 1.178 + 1.3]],
    },
    {
      name: 'the second chime starts 0.02 s after the call from silence',
      index: 7,
      start: t0 + 0.02,
      level: 0.0001,
      ramps: [
        ['linear', 0.065, t0 + 0.028],
        ['exponential', 0.0001, t0 + 0.028 + 1.2],
      ],
    },
  ])('$name', ({ index, start, level, ramps }) => {
    const context = lateIntro();
    const source = context.sources[index];
    const envelope = envelopeOf(source);
    expect(source.startAt).toBeCloseTo(start, 9);
    expect(envelope.events[0].time).toBeCloseTo(start, 9);
    expect(envelope.events[0].value).toBeCloseTo(level, 9);
    expect(envelope.events.slice(1).map((e) => e.type)).toEqual(ramps.map((r) => r[0]));
    envelope.events.slice(1).forEach((event, i) => {
      expect(event.value).toBeCloseTo(ramps[i][1] as number, 9);
      expect(event.time).toBeCloseTo(ramps[i][2] as number, 9);
    });
  });

  it('the impact glides on from where it is to 41 Hz, keeping its original end', () => {
    const context = lateIntro();
    const pitch = pitchOf(context.sources[3]);
    expect(pitch.events).toHaveLength(2);
    expect(pitch.events[1].type).toBe('exponential');
    expect(pitch.events[1].value).toBe(41);
    expect(pitch.events[1].time).toBeCloseTo(origin + 1.15 + 0.3, 9);
  });

  it('later voices keep their spacing and stop after their envelope', () => {
    const context = lateIntro();
    const [first, second, third] = context.sources.slice(7, 10);
    expect(second.startAt! - first.startAt!).toBeCloseTo(0.06, 9);
    expect(third.startAt! - second.startAt!).toBeCloseTo(0.06, 9);
    expect(first.stopAt).toBeCloseTo(t0 + 0.02 + 0.008 + 1.2 + 0.03, 9);
  });

  it.each([0, -2])('plays every voice from the start with offset %s', (offset) => {
    const { engine, context } = setup();
    engine.play('intro', { offset });
    expect(context().sources).toHaveLength(27);
    expect(context().sources[0].startAt).toBeCloseTo(0.005, 9);
  });
});

describe('stopping a cue', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('fades the intro to silence within 0.34 s', () => {
    const { engine, context } = setup();
    const handle = engine.play('intro');
    const fake = context();
    fake.currentTime = 1;
    handle.stop(320);
    const bus = fake.nodes[2] as FakeGain;
    expect(bus.gain.valueAt(1)).toBeCloseTo(0.72, 6);
    expect(bus.gain.valueAt(1.16)).toBeCloseTo(0.36, 6);
    expect(bus.gain.valueAt(1.32)).toBe(0);
    expect(bus.gain.valueAt(3)).toBe(0);
    expect(fake.sources.every((source) => source.stopAt! <= 1.34 + 1e-9)).toBe(true);
  });

  it('never extends a source past the end of its cue', () => {
    const { engine, context } = setup();
    const handle = engine.play('click');
    const fake = context();
    fake.currentTime = 0.08;
    handle.stop(1000);
    expect(fake.sources.every((source) => source.stopAt! <= 0.005 + 0.087 + 0.05 + 1e-9)).toBe(true);
  });

  it('takes the graph apart 60 ms after the last voice, and a later stop does nothing', () => {
    const { engine, context } = setup();
    const handle = engine.play('intro');
    const fake = context();
    const cueNodes = fake.nodes.slice(2);
    const handlers = fake.sources.filter((source) => source.onended);
    expect(handlers).toHaveLength(1);
    expect(handlers[0].stopAt).toBe(Math.max(...fake.sources.map((s) => s.stopAt!)));
    fake.advance(5);
    vi.advanceTimersByTime(59);
    expect(cueNodes.some((node) => node.disconnected)).toBe(false);
    vi.advanceTimersByTime(1);
    expect(cueNodes.every((node) => node.disconnected)).toBe(true);
    const bus = cueNodes[0] as FakeGain;
    const before = bus.gain.events.length;
    handle.stop(320);
    expect(bus.gain.events).toHaveLength(before);
  });

  it('an offset past every voice disconnects the cue at once', () => {
    const { engine, context } = setup();
    engine.play('click', { offset: 5 });
    const cueNodes = context().nodes.slice(2);
    expect(context().sources).toHaveLength(0);
    expect(cueNodes.every((node) => node.disconnected)).toBe(true);
  });
});
