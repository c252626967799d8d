import { describe, expect, it } from 'vitest';
import { eveningTrack, eveningWeight, morningTrack, paletteOnTrack, skyPalette } from './palettes';

describe('the palette across the day', () => {
  it.each([
    ['well before noon: morning only', -60, 0],
    ['20° before noon: still morning only', -20, 0],
    ['solar noon: half and half', 0, 0.5],
    ['10° past noon', 10, 0.75],
    ['20° past noon: evening only', 20, 1],
    ['evening, far from noon and midnight', 120, 1],
    ['midnight: half and half again', 180, 0.5],
    ['just after midnight leans to the morning', -170, 0.25],
  ])('%s', (_, hourAngle, weight) => {
    expect(eveningWeight(hourAngle)).toBeCloseTo(weight, 10);
  });

  it('holds the end palettes beyond the first and last keys', () => {
    expect(paletteOnTrack(morningTrack, -40)).toBe(morningTrack[0].palette);
    expect(paletteOnTrack(eveningTrack, 80)).toBe(eveningTrack[eveningTrack.length - 1].palette);
  });

  it('lands exactly on a key palette at its elevation', () => {
    expect(paletteOnTrack(eveningTrack, -2.5).sky).toEqual(['#090b24', '#1c1b49', '#44316e', '#a4526e', '#ec8c5c']);
  });

  it('mixes the tracks across noon', () => {
    const morning = paletteOnTrack(morningTrack, 4);
    const evening = paletteOnTrack(eveningTrack, 4);
    const noon = skyPalette(4, 0);
    expect(noon.glowAlpha).toBeCloseTo((morning.glowAlpha + evening.glowAlpha) / 2, 10);
    expect(noon.sky[4]).not.toBe(morning.sky[4]);
    expect(noon.sky[4]).not.toBe(evening.sky[4]);
  });

  it('refuses an empty track', () => {
    expect(() => paletteOnTrack([], 0)).toThrow('empty sky track');
  });
});
