import type { FinishedEvent, ProgressEvent, SetupBridge, SetupInfo, Unsubscribe } from './records';
import { productVersion } from '../../productVersion';

// Outside the setup (a plain browser, for design and review) the page talks to this stand-in.
// Switches in the address's hash pick the situation: "#/update", "existing", "running", "slow",
// "fail".

export const previewFolder = 'C:\\Users\\Player\\AppData\\Local\\NyxolLauncher';
export const previewPickedFolder = 'D:\\O‘yinlar\\NyxolLauncher';
export const previewFreeMb = 118400;

export function previewInfo(hash: string): SetupInfo {
  const update = hash.startsWith('#/update');
  return {
    mode: update ? 'update' : 'install',
    version: productVersion,
    product: 'NyxolLauncher',
    language: 'uz',
    defaultDir: previewFolder,
    existing: update || hash.includes('existing') ? { version: '0.2.0', dir: previewFolder } : null,
    launcherRunning: hash.includes('running'),
    requiredMb: 40,
    freeMb: previewFreeMb,
    hasPayload: true,
    running: false,
    installDir: null,
    finished: null,
  };
}

/** Handlers of one channel, called in the order they were added. */
class Channel<T> {
  readonly #handlers = new Set<(event: T) => void>();

  add(handler: (event: T) => void): Unsubscribe {
    // Each subscription gets its own entry, so one handler subscribed twice is called twice.
    const entry = (event: T) => handler(event);
    this.#handlers.add(entry);
    return () => {
      this.#handlers.delete(entry);
    };
  }

  send(event: T) {
    for (const handler of [...this.#handlers]) handler(event);
  }
}

/** Resolves after `ms`, or at once when the run is called off. */
function wait(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise<void>((resolve) => {
    if (signal?.aborted) return resolve();
    const timer = setTimeout(done, ms);
    signal?.addEventListener('abort', done, { once: true });
    function done() {
      clearTimeout(timer);
      signal?.removeEventListener('abort', done);
      resolve();
    }
  });
}

export interface PreviewClient extends SetupBridge {
  /**
   * Plays an installation run on the two channels; resolves when the finished event is out, or
   * when `signal` calls the run off (after which it sends nothing more).
   */
  simulateInstall(signal?: AbortSignal): Promise<void>;
}

export function createPreviewClient(readHash: () => string): PreviewClient {
  const progress = new Channel<ProgressEvent>();
  const finished = new Channel<FinishedEvent>();
  const done = () => Promise.resolve(null);

  async function simulateInstall(signal?: AbortSignal) {
    const step = readHash().includes('slow') ? 1400 : 110;
    const live = () => !signal?.aborted;
    progress.send({ phase: 'preparing', progress: null });
    await wait(500, signal);
    for (let n = 1; n <= 20 && live(); n += 1) {
      progress.send({ phase: 'copying', progress: n / 20 });
      await wait(step, signal);
    }
    if (!live()) return;
    progress.send({ phase: 'finishing', progress: 1 });
    await wait(400, signal);
    if (!live()) return;
    const ok = !readHash().includes('fail');
    finished.send({ ok, code: ok ? 0 : 2, dir: previewFolder });
  }

  return {
    native: false,
    info: () => Promise.resolve(previewInfo(readHash())),
    ready: done,
    freeSpace: () => Promise.resolve(previewFreeMb),
    pickDir: () => Promise.resolve(previewPickedFolder),
    install: () => {
      void simulateInstall();
      return done();
    },
    reset: done,
    launch: done,
    fallback: done,
    window: done,
    exit: done,
    pageFailed: done,
    onProgress: (handler) => progress.add(handler),
    onFinished: (handler) => finished.add(handler),
    simulateInstall,
  };
}
