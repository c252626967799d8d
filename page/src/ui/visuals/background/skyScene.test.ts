import { describe, expect, it } from 'vitest';
import { eveningWeight, eveningTrack, morningTrack, paletteOnTrack } from './palettes';
import { referenceLocation, sceneInstant } from './sceneInstant';
import { skyScene } from './skyScene';

/** The scene for a reading of the user's own clock (local time, whatever the zone). */
const sceneAtLocalClock = (hour: number, minute = 0) =>
  skyScene(sceneInstant(new Date(2026, 2, 20, hour, minute).getTime()), referenceLocation);

describe('the sky on 20 March 2026', () => {
  it('at 12:00 shows the high sun of the 22° palette', () => {
    const scene = sceneAtLocalClock(12);
    expect(scene.sun.elevation).toBeCloseTo(48.0, 2);
    expect(scene.sun.azimuth).toBeCloseTo(168.61, 2);
    expect(scene.sun.hourAngle).toBeCloseTo(-7.59, 2);
    expect(scene.sunDisc.position).toEqual({ x: 45.99, y: 26.9 });
    expect(scene.phase).toBe('day');
    expect(scene.timeOfDay).toBe('day');
    expect(scene.palette).toEqual(paletteOnTrack(eveningTrack, 22));
    expect(scene.palette).toEqual(paletteOnTrack(morningTrack, 22));
    expect(scene.properties).toEqual({
      '--qo-sky-0': '#0c2245',
      '--qo-sky-1': '#143d73',
      '--qo-sky-2': '#2a68a8',
      '--qo-sky-3': '#6aa8dc',
      '--qo-sky-4': '#a6d3f1',
      '--qo-sky-accent': '18%',
      '--qo-glow': 'rgb(255 244 214 / 0.420)',
      '--qo-glow-x': '50%',
      '--qo-glow-accent': '10%',
      '--qo-wash-top': 'rgb(4 10 22 / 0.300)',
      '--qo-wash-bottom': 'rgb(4 10 22 / 0.440)',
    });
    expect(scene.moonDisc.opacity).toBe(0);
    expect(scene.showStars).toBe(false);
  });

  it('at 06:00 eases from the −7° to the −2.5° morning palette', () => {
    const scene = sceneAtLocalClock(6);
    expect(scene.sun.elevation).toBeCloseTo(-5.86, 2);
    expect(scene.sun.hourAngle).toBeCloseTo(-97.6, 1);
    expect(eveningWeight(scene.sun.hourAngle)).toBe(0);
    expect(scene.palette.sky).toEqual(['#050d1e', '#0d1b3f', '#213060', '#686692', '#af899b']);
    expect(scene.palette.stars).toBeCloseTo(0.305, 3);
    expect(scene.phase).toBe('civil');
    expect(scene.timeOfDay).toBe('dawn');
    expect(scene.showStars).toBe(true);
  });

  it('glows beside a low sun and settles the glow in the middle as the sun climbs', () => {
    const evening = sceneAtLocalClock(18, 30);
    expect(evening.sun.azimuth).toBeGreaterThan(180);
    expect(evening.glowX).toBeGreaterThan(60);
    expect(evening.properties['--qo-glow-x']).toBe(`${evening.glowX}%`);
    expect(sceneAtLocalClock(12).glowX).toBe(50);
  });
});
