import { describe, expect, it } from 'vitest';
import { announcementGapMs } from './progressAnnouncement';
import { PageVoice, type VoiceClock } from './pageVoice';

/** A clock the test moves, with the timers it runs as it passes them. */
function heldClock() {
  let now = 0;
  const timers = new Map<number, { at: number; run: () => void }>();
  let next = 0;
  const clock: VoiceClock = {
    now: () => now,
    setTimeout: (run, ms) => (timers.set(++next, { at: now + ms, run }), next),
    clearTimeout: (timer) => void timers.delete(timer as number),
  };
  const pass = (ms: number) => {
    now += ms;
    for (const [id, timer] of [...timers]) if (timer.at <= now) (timers.delete(id), timer.run());
  };
  return { clock, pass };
}

const words = ({ phase, percent }: { phase: string; percent: number | null }) => (percent === null ? phase : `${phase} ${percent}%`);

describe('PageVoice', () => {
  it('says screen changes at once and the run status no sooner than the gap after any words', () => {
    const said: string[] = [];
    const { clock, pass } = heldClock();
    const voice = new PageVoice((text) => said.push(text), clock);
    voice.startRun('Installing');
    voice.status({ phase: 'preparing', fraction: null }, words);
    expect(said).toEqual(['Installing']);
    pass(announcementGapMs - 1);
    expect(said).toEqual(['Installing']);
    // What waited is said with the state of the moment it is said.
    voice.status({ phase: 'copying', fraction: 0.3 }, words);
    pass(1);
    expect(said).toEqual(['Installing', 'copying 25%']);
    voice.say('The tour');
    voice.status({ phase: 'copying', fraction: 0.6 }, words);
    pass(announcementGapMs - 1);
    expect(said.at(-1)).toBe('The tour');
    pass(1);
    expect(said.at(-1)).toBe('copying 50%');
  });

  it('once the run has ended, nothing it waited to say comes after its outcome', () => {
    const said: string[] = [];
    const { clock, pass } = heldClock();
    const voice = new PageVoice((text) => said.push(text), clock);
    voice.startRun('Installing');
    voice.status({ phase: 'copying', fraction: 0.5 }, words);
    voice.stopRun();
    voice.say('Installed');
    pass(60_000);
    expect(said).toEqual(['Installing', 'Installed']);
  });
});
