import { afterEach, describe, expect, it } from 'vitest';
import { moonDisc, screenPosition, sunPhaseName, timeOfDayName } from './celestial';
import { eveningWeight, eveningTrack, morningTrack, paletteOnTrack, skyPalette } from './palettes';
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

describe('the scene instant', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it.each(['UTC', 'America/New_York', 'Asia/Tokyo', 'Asia/Kolkata'])(
    'reads noon on the user’s clock in %s as noon at the reference location',
    (timeZone) => {
      process.env.TZ = timeZone;
      const localNoon = new Date(2026, 2, 20, 12, 0, 0, 250).getTime();
      expect(sceneInstant(localNoon)).toBe(Date.UTC(2026, 2, 20, 7, 0, 0, 250));
    },
  );

  it('keeps the user’s calendar day across midnight', () => {
    process.env.TZ = 'America/Los_Angeles';
    const lateEvening = new Date(2026, 2, 20, 23, 30).getTime();
    expect(sceneInstant(lateEvening)).toBe(Date.UTC(2026, 2, 20, 18, 30));
  });
});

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

describe('sun, moon and labels', () => {
  it.each([
    ['due south at the horizon', 0, 180, { x: 50, y: 70 }],
    ['far north-east is held inside the width', 5, 0, { x: 0.72, y: 64.94 }],
    ['deep below the horizon stops sinking at −14°', -40, 200, { x: 57.04, y: 84.03 }],
  ])('screen position %s', (_, elevation, azimuth, point) => {
    expect(screenPosition(elevation, azimuth)).toEqual(point);
  });

  it('puts the moon opposite the sun, seen across north', () => {
    const sun = { elevation: -20, azimuth: 300, hourAngle: 150, apparentLongitude: 0 };
    const moon = moonDisc(sun, { phase: 0.5, illumination: 1, waxing: false });
    expect(moon.position).toEqual(screenPosition(20, 120));
    expect(moon.opacity).toBe(1);
    expect(moon.halo).toContain('rgb(214 228 255 / 0.200)');
  });

  it.each([
    [-20, 'night'],
    [-18, 'astronomical'],
    [-12, 'nautical'],
    [-6, 'civil'],
    [-0.833, 'golden'],
    [6, 'day'],
  ])('the sun at %s° is in phase %s', (elevation, name) => {
    expect(sunPhaseName(elevation)).toBe(name);
  });

  it.each([
    [-6.5, -90, 'night'],
    [-6, -90, 'dawn'],
    [7.9, 90, 'dusk'],
    [8, 90, 'day'],
  ])('the sun at %s° with hour angle %s is %s', (elevation, hourAngle, name) => {
    expect(timeOfDayName(elevation, hourAngle)).toBe(name);
  });
});
