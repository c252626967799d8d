import { Admission } from './admission';
import { CUES, type CueName } from './cues';
import { createNoiseBuffer } from './noise';
import { DEFAULT_SOUND_PREFERENCES, masterLevel, type SoundPreferences } from './preferences';
import { INERT_CUE, renderCue, type CueHandle } from './render';

export interface PlayOptions {
  /** Seconds already elapsed in the cue; negative values count as 0. */
  offset?: number;
  /** Bypass the preference and visibility rules. */
  force?: boolean;
}

export interface SoundEngineOptions {
  /** Makes the audio context; answers undefined (or throws) when the page has no audio. */
  createContext?: () => AudioContext | undefined;
  /** Monotonic clock in ms. */
  now?: () => number;
  /** The document whose visibility gates the cues. */
  document?: Document;
}

interface AudioGraph {
  context: AudioContext;
  master: GainNode;
}

type AudioContextClass = new (options?: AudioContextOptions) => AudioContext;

function createBrowserContext(): AudioContext | undefined {
  const scope = globalThis as { AudioContext?: AudioContextClass; webkitAudioContext?: AudioContextClass };
  const Context = scope.AudioContext ?? scope.webkitAudioContext;
  return Context ? new Context({ latencyHint: 'interactive' }) : undefined;
}

// A function, so that a state read after an await is not narrowed by the read before it.
const isRunning = (context: AudioContext): boolean => context.state === 'running';

/**
 * The page's synthesizer: admits cues by the user's preferences and their own pacing, and renders
 * them into one audio graph made on first need.
 */
export class SoundEngine {
  #preferences: SoundPreferences = { ...DEFAULT_SOUND_PREFERENCES };
  #visible = true;
  readonly #admission = new Admission();
  #graph: AudioGraph | undefined;
  #noise: AudioBuffer | undefined;
  readonly #createContext: () => AudioContext | undefined;
  readonly #now: () => number;
  readonly #document: Document | undefined;

  constructor(options: SoundEngineOptions = {}) {
    this.#createContext = options.createContext ?? createBrowserContext;
    this.#now = options.now ?? (() => performance.now());
    this.#document = options.document ?? (typeof document === 'undefined' ? undefined : document);
  }

  getPreferences(): SoundPreferences {
    return { ...this.#preferences };
  }

  setPreferences(changes: Partial<SoundPreferences>): void {
    this.#preferences = { ...this.#preferences, ...changes };
    if (this.#graph) this.#graph.master.gain.value = masterLevel(this.#preferences.volume);
  }

  /** The page's own visibility flag, on top of the document's. */
  setVisible(visible: boolean): void {
    this.#visible = visible;
  }

  /** Makes sure the context exists and runs; true once it does. */
  async unlock(): Promise<boolean> {
    const graph = this.#ensureGraph();
    if (!graph) return false;
    if (isRunning(graph.context)) return true;
    try {
      await graph.context.resume();
    } catch {
      return false;
    }
    return isRunning(graph.context);
  }

  play(name: CueName, options: PlayOptions = {}): CueHandle {
    const cue = CUES[name];
    if (!cue) return INERT_CUE;
    const admitted = this.#admission.admit(name, cue, {
      preferences: this.#preferences,
      visible: this.#visible && this.#document?.visibilityState !== 'hidden',
      force: options.force === true,
      now: this.#now(),
    });
    if (!admitted) return INERT_CUE;
    const graph = this.#ensureGraph();
    if (!graph) return INERT_CUE;
    if (!isRunning(graph.context)) {
      // This cue is lost; the next one finds the context running.
      Promise.resolve(graph.context.resume()).catch(() => undefined);
      return INERT_CUE;
    }
    const noise = () => (this.#noise ??= createNoiseBuffer(graph.context));
    return renderCue(graph.context, graph.master, noise, cue, options.offset ?? 0) ?? INERT_CUE;
  }

  #ensureGraph(): AudioGraph | undefined {
    if (this.#graph) return this.#graph;
    let context: AudioContext | undefined;
    try {
      context = this.#createContext();
    } catch {
      return undefined;
    }
    if (!context) return undefined;
    try {
      const master = context.createGain();
      master.gain.value = masterLevel(this.#preferences.volume);
      const compressor = context.createDynamicsCompressor();
      compressor.threshold.value = -16;
      compressor.knee.value = 12;
      compressor.ratio.value = 3;
      compressor.attack.value = 0.003;
      compressor.release.value = 0.15;
      master.connect(compressor);
      compressor.connect(context.destination);
      this.#graph = { context, master };
    } catch {
      return undefined;
    }
    return this.#graph;
  }
}
