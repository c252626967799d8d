// Renders the page's cues through the browser's real audio graph, offline and faster than real
// time, and reports how loud each slice of the result is.
import { SoundEngine, type CueName } from '../../../src/setup/sound';

const SAMPLE_RATE = 48000;
const SLICE_SECONDS = 0.01;

interface RenderRequest {
  cue: CueName;
  offset?: number;
  seconds: number;
  /** Stop the cue as soon as it is scheduled, with this fade. */
  stopFadeMs?: number;
}

/** Root-mean-square level of each 10 ms slice, both channels together. */
function sliceLevels(buffer: AudioBuffer): number[] {
  const size = Math.round(SLICE_SECONDS * buffer.sampleRate);
  const channels = Array.from({ length: buffer.numberOfChannels }, (_, i) => buffer.getChannelData(i));
  const levels: number[] = [];
  for (let from = 0; from < buffer.length; from += size) {
    let sum = 0;
    let count = 0;
    for (const data of channels) {
      for (let i = from; i < Math.min(from + size, buffer.length); i++) {
        sum += data[i] * data[i];
        count++;
      }
    }
    levels.push(Math.sqrt(sum / count));
  }
  return levels;
}

async function renderCue(request: RenderRequest): Promise<number[]> {
  const context = new OfflineAudioContext(2, Math.round(request.seconds * SAMPLE_RATE), SAMPLE_RATE);
  // An offline context reports "suspended" until it renders; the engine only plays into a
  // running one, so this one says it runs.
  Object.defineProperty(context, 'state', { get: () => 'running' });
  const engine = new SoundEngine({ createContext: () => context as unknown as AudioContext });
  const handle = engine.play(request.cue, { offset: request.offset, force: true });
  if (request.stopFadeMs !== undefined) handle.stop(request.stopFadeMs);
  return sliceLevels(await context.startRendering());
}

declare global {
  interface Window {
    renderCue?: typeof renderCue;
  }
}

window.renderCue = renderCue;
