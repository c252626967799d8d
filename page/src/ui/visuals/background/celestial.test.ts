import { describe, expect, it } from 'vitest';
import { moonDisc, screenPosition, sunPhaseName, timeOfDayName } from './celestial';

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
