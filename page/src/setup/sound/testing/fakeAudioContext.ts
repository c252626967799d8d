/**
 * A recording stand-in for the browser's audio graph: it keeps every node, connection and scheduled
 * change so tests can read what the engine asked for, and evaluates parameter automation the way
 * the audio graph does (set, linear and exponential ramps, cancel).
 */

type ParamEvent =
  | { type: 'set'; value: number; time: number }
  | { type: 'linear' | 'exponential'; value: number; time: number };

export class FakeParam {
  readonly events: ParamEvent[] = [];
  private intrinsic: number;

  constructor(
    private readonly clock: { currentTime: number },
    initial: number,
  ) {
    this.intrinsic = initial;
  }

  get value(): number {
    return this.valueAt(this.clock.currentTime);
  }

  set value(value: number) {
    this.intrinsic = value;
  }

  setValueAtTime(value: number, time: number) {
    this.events.push({ type: 'set', value, time });
    return this;
  }

  linearRampToValueAtTime(value: number, time: number) {
    this.events.push({ type: 'linear', value, time });
    return this;
  }

  exponentialRampToValueAtTime(value: number, time: number) {
    if (value <= 0) throw new RangeError('exponential ramps need a positive target');
    this.events.push({ type: 'exponential', value, time });
    return this;
  }

  cancelScheduledValues(time: number) {
    for (let i = this.events.length - 1; i >= 0; i--) {
      if (this.events[i].time >= time) this.events.splice(i, 1);
    }
    return this;
  }

  /** The parameter's value at a context time, following the scheduled events. */
  valueAt(time: number): number {
    let value = this.intrinsic;
    let since = 0;
    for (const event of this.events) {
      if (event.time <= time) {
        value = event.value;
        since = event.time;
        continue;
      }
      if (event.type === 'set') break;
      const progress = (time - since) / (event.time - since);
      return event.type === 'linear'
        ? value + (event.value - value) * progress
        : value * Math.pow(event.value / value, progress);
    }
    return value;
  }
}

export class FakeNode {
  readonly connections: FakeNode[] = [];
  disconnected = false;

  constructor(
    readonly kind: string,
    protected readonly context: FakeAudioContext,
  ) {}

  connect<T extends FakeNode>(node: T): T {
    this.connections.push(node);
    return node;
  }

  disconnect() {
    this.disconnected = true;
  }

  protected param(initial: number) {
    return new FakeParam(this.context, initial);
  }
}

export class FakeGain extends FakeNode {
  readonly gain = this.param(1);
}

export class FakeBiquad extends FakeNode {
  type = 'lowpass';
  readonly frequency = this.param(350);
  readonly Q = this.param(1);
}

export class FakePanner extends FakeNode {
  readonly pan = this.param(0);
}

export class FakeCompressor extends FakeNode {
  readonly threshold = this.param(-24);
  readonly knee = this.param(30);
  readonly ratio = this.param(12);
  readonly attack = this.param(0.003);
  readonly release = this.param(0.25);
}

export class FakeSource extends FakeNode {
  startAt: number | undefined;
  stopAt: number | undefined;
  onended: (() => void) | null = null;
  ended = false;

  start(time = 0) {
    this.startAt = time;
  }

  stop(time = 0) {
    if (this.startAt === undefined) throw new Error('InvalidStateError: not started');
    this.stopAt = time;
  }
}

export class FakeOscillator extends FakeSource {
  type = 'sine';
  readonly frequency = this.param(440);
  readonly detune = this.param(0);
}

export class FakeBufferSource extends FakeSource {
  buffer: FakeBuffer | null = null;
  loop = false;
}

export class FakeBuffer {
  private readonly data: Float32Array;
  constructor(
    readonly numberOfChannels: number,
    readonly length: number,
    readonly sampleRate: number,
  ) {
    this.data = new Float32Array(length);
  }
  getChannelData(): Float32Array {
    return this.data;
  }
}

export interface FakeAudioContextOptions {
  state?: 'running' | 'suspended';
  /** What `resume` does: start running, reject, never answer, or wait for `finishResume`. */
  resume?: 'runs' | 'fails' | 'hangs' | 'manual';
  /** Node kinds whose creation throws, to imitate a graph that cannot be built. */
  failing?: string[];
}

export class FakeAudioContext {
  currentTime = 0;
  readonly sampleRate = 48000;
  state: 'running' | 'suspended' | 'closed';
  readonly nodes: FakeNode[] = [];
  readonly buffers: FakeBuffer[] = [];
  readonly destination: FakeNode;
  resumeCalls = 0;
  private readonly pendingResumes: (() => void)[] = [];
  private readonly resumeBehaviour: FakeAudioContextOptions['resume'];
  private readonly failing: string[];

  constructor(
    readonly options: AudioContextOptions | undefined,
    fake: FakeAudioContextOptions = {},
  ) {
    this.state = fake.state ?? 'running';
    this.resumeBehaviour = fake.resume ?? 'runs';
    this.failing = fake.failing ?? [];
    this.destination = new FakeNode('destination', this);
  }

  resume(): Promise<void> {
    this.resumeCalls++;
    if (this.resumeBehaviour === 'fails') return Promise.reject(new Error('NotAllowedError'));
    if (this.resumeBehaviour === 'hangs') return new Promise(() => {});
    if (this.resumeBehaviour === 'manual') {
      return new Promise((resolve) => this.pendingResumes.push(resolve));
    }
    this.state = 'running';
    return Promise.resolve();
  }

  /** Lets waiting `resume` calls (option 'manual') succeed. */
  finishResume() {
    this.state = 'running';
    for (const resolve of this.pendingResumes.splice(0)) resolve();
  }

  private make<T extends FakeNode>(node: T): T {
    if (this.failing.includes(node.kind)) throw new Error(`cannot create ${node.kind}`);
    this.nodes.push(node);
    return node;
  }

  createGain() {
    return this.make(new FakeGain('gain', this));
  }
  createBiquadFilter() {
    return this.make(new FakeBiquad('biquad', this));
  }
  createStereoPanner() {
    return this.make(new FakePanner('panner', this));
  }
  createDynamicsCompressor() {
    return this.make(new FakeCompressor('compressor', this));
  }
  createOscillator() {
    return this.make(new FakeOscillator('oscillator', this));
  }
  createBufferSource() {
    return this.make(new FakeBufferSource('buffer-source', this));
  }
  createBuffer(channels: number, length: number, sampleRate: number) {
    const buffer = new FakeBuffer(channels, length, sampleRate);
    this.buffers.push(buffer);
    return buffer;
  }

  /** Sources in the order they were made. */
  get sources(): FakeSource[] {
    return this.nodes.filter((node): node is FakeSource => node instanceof FakeSource);
  }

  /** Moves the clock on; sources whose stop time has passed end and fire their end handler. */
  advance(seconds: number) {
    this.currentTime += seconds;
    for (const source of this.sources) {
      if (!source.ended && source.stopAt !== undefined && source.stopAt <= this.currentTime) {
        source.ended = true;
        source.onended?.();
      }
    }
  }

  /** The engine sees this object as a real context. */
  asAudioContext(): AudioContext {
    return this as unknown as AudioContext;
  }
}
