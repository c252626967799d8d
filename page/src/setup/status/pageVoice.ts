import { nextAnnouncement, type Announcement, type Spoken } from './progressAnnouncement';

/**
 * The page's one polite live region. It lives outside React's root, so no screen change, no
 * failure card replacing the whole page and no language switch ever makes it anew: a screen
 * reader notices a live region once and then hears each change of its text.
 */
export const voiceRegionId = 'setup-voice';

export function voiceRegion(doc: Document = document): HTMLElement {
  const existing = doc.getElementById(voiceRegionId);
  if (existing) return existing;
  const region = doc.createElement('p');
  region.id = voiceRegionId;
  region.className = 'sr-only';
  region.setAttribute('role', 'status');
  region.setAttribute('aria-live', 'polite');
  region.setAttribute('aria-atomic', 'true');
  doc.body.prepend(region);
  return region;
}

/** A clock that never jumps: a change of the wall clock must not hold the run's status back. */
export interface VoiceClock {
  now(): number;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(timer: unknown): void;
}

const pageClock: VoiceClock = {
  now: () => performance.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
};

export interface RunState {
  phase: string;
  fraction: number | null;
}

/** The words of a run's state, in the language of the moment they are said. */
export type StatusWords = (said: Announcement) => string;

/**
 * What the page says, and when. Screen changes and outcomes are said at once; a run's status is
 * paced by `nextAnnouncement` (a phase change or a coarse step, never sooner than the gap after the
 * last words of any kind), so a listener hears it about once in five seconds, never in bursts.
 */
export class PageVoice {
  private last: Spoken | null = null;
  /** When the last words of any kind were said. */
  private lastWordsAt: number | null = null;
  private run: RunState | null = null;
  private words: StatusWords | null = null;
  private timer: unknown = null;

  constructor(
    private readonly write: (text: string) => void,
    private readonly clock: VoiceClock = pageClock,
  ) {}

  /** Said at once: a new screen, an outcome, a refusal. The run's status waits its gap after it. */
  say(text: string): void {
    if (text === '') return;
    this.write(text);
    this.lastWordsAt = this.clock.now();
  }

  /** A run begins anew (a new run, or a page that came back to one): its status starts from nothing. */
  startRun(text?: string): void {
    this.stopRun();
    if (text) this.say(text);
  }

  /** The run's state now; said when it is news and the gap allows. */
  status(run: RunState, words: StatusWords): void {
    this.run = run;
    this.words = words;
    this.speak();
  }

  /** The run is over (its outcome is said with `say`): nothing it waited to say comes after. */
  stopRun(): void {
    this.clock.clearTimeout(this.timer);
    this.timer = null;
    this.last = null;
    this.run = null;
  }

  private speak(): void {
    if (this.run === null || this.words === null || this.timer !== null) return;
    const now = this.clock.now();
    // Words said since the run's last status count toward its gap too.
    const last = this.last ?? (this.lastWordsAt === null ? null : { phase: '', percent: null, at: this.lastWordsAt });
    const gapFrom = Math.max(last?.at ?? -Infinity, this.lastWordsAt ?? -Infinity);
    const step = nextAnnouncement(last && { ...last, at: gapFrom }, this.run.phase, this.run.fraction, now);
    if (step === null) return;
    if ('waitMs' in step) {
      this.timer = this.clock.setTimeout(() => {
        this.timer = null;
        this.speak();
      }, step.waitMs);
      return;
    }
    this.last = { ...step.say, at: now };
    this.write(this.words(step.say));
    this.lastWordsAt = now;
  }
}

let pageVoice: PageVoice | null = null;

/** The page's voice, writing into its one live region. */
export function voice(): PageVoice {
  pageVoice ??= new PageVoice((text) => {
    const region = voiceRegion();
    // Writing the same words again would be heard again (a strict-mode effect runs twice).
    if (region.textContent === text) return;
    // The one text node changes its words, never is replaced: WebKitGTK tells assistive
    // technology of a text change, where a node swapped for another goes unheard.
    const words = region.firstChild;
    if (words instanceof Text && region.childNodes.length === 1) words.data = text;
    else region.textContent = text;
  });
  return pageVoice;
}

/** What the page's live region holds now: what a screen reader heard last. */
export const heard = (): string => voiceRegion().textContent ?? '';

/** A silent voice and no region, as before the page's start. */
export function resetPageVoice(): void {
  pageVoice?.stopRun();
  pageVoice = null;
  document.getElementById(voiceRegionId)?.remove();
}
