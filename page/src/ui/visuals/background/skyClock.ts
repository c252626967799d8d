/** The sky moves in steps of this length; nothing finer is worth a repaint. */
export const SKY_TICK_MS = 30_000;
/** Fire a little after the step, so the rounded time has surely moved on. */
const TICK_LATE_MS = 40;

export interface SkyClock {
  /** The current time rounded down to a multiple of 30 s. Stable between ticks. */
  read(): number;
  /** Calls `listener` whenever the rounded time moves; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
}

function roundedNow(): number {
  return Math.floor(Date.now() / SKY_TICK_MS) * SKY_TICK_MS;
}

/**
 * A clock that ticks every 30 seconds for all its listeners with a single timer. It sleeps while
 * the document is hidden and catches up when the page shows again or the window gets focus.
 */
export function createSkyClock(doc: Document = document, win: Window = window): SkyClock {
  const listeners = new Set<() => void>();
  let value = roundedNow();
  let timer: ReturnType<typeof setTimeout> | null = null;

  const disarm = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const refresh = () => {
    const next = roundedNow();
    if (next === value) return;
    value = next;
    for (const listener of [...listeners]) listener();
  };

  const arm = () => {
    disarm();
    if (listeners.size === 0 || doc.visibilityState === 'hidden') return;
    const delay = value + SKY_TICK_MS - Date.now() + TICK_LATE_MS;
    timer = setTimeout(() => {
      timer = null;
      refresh();
      arm();
    }, Math.max(0, delay));
  };

  const wake = () => {
    if (doc.visibilityState === 'hidden') {
      disarm();
      return;
    }
    refresh();
    arm();
  };

  return {
    read() {
      // Without listeners nobody keeps the value fresh, so read the time itself.
      if (listeners.size === 0) value = roundedNow();
      return value;
    },
    subscribe(listener) {
      if (listeners.size === 0) {
        value = roundedNow();
        doc.addEventListener('visibilitychange', wake);
        win.addEventListener('focus', wake);
      }
      listeners.add(listener);
      arm();
      return () => {
        if (!listeners.delete(listener)) return;
        if (listeners.size > 0) return;
        disarm();
        doc.removeEventListener('visibilitychange', wake);
        win.removeEventListener('focus', wake);
      };
    },
  };
}

let sharedClock: SkyClock | null = null;

/** The page's one sky clock, shared by every background on it. */
export function skyClock(): SkyClock {
  sharedClock ??= createSkyClock();
  return sharedClock;
}
