import { describe, expect, it } from 'vitest';
import { announcementGapMs, coarsePercent, nextAnnouncement, type Spoken } from './progressAnnouncement';

const said = (phase: string, percent: number | null, at: number): Spoken => ({ phase, percent, at });

describe('coarsePercent', () => {
  it.each([
    [null, null],
    [Number.NaN, null],
    [0.1, null],
    [0.25, 25],
    [0.499, 25],
    [0.74, 50],
    [1, 100],
    [1.4, 100],
    [-0.2, null],
  ])('%s speaks as %s', (fraction, percent) => expect(coarsePercent(fraction)).toBe(percent));
});

describe('nextAnnouncement', () => {
  it.each([
    ['the first state, at once', null, 'preparing', null, 0, { say: { phase: 'preparing', percent: null } }],
    ['a new phase after the gap', said('preparing', null, 0), 'copying', 0.1, announcementGapMs, { say: { phase: 'copying', percent: null } }],
    ['a new phase too soon waits out the gap', said('preparing', null, 1000), 'copying', 0.1, 2000, { waitMs: announcementGapMs - 1000 }],
    ['a finer percentage is nothing new', said('copying', 25, 0), 'copying', 0.49, 60_000, null],
    ['the next coarse step after the gap', said('copying', 25, 0), 'copying', 0.5, 9000, { say: { phase: 'copying', percent: 50 } }],
    ['the next coarse step too soon', said('copying', null, 8000), 'copying', 0.3, 9000, { waitMs: announcementGapMs - 1000 }],
    ['a bar running backwards says nothing', said('copying', 50, 0), 'copying', 0.3, 9000, null],
  ] as const)('%s', (_, last, phase, fraction, now, expected) => {
    expect(nextAnnouncement(last, phase, fraction, now)).toEqual(expected);
  });
});
