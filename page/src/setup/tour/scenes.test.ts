import { describe, expect, it } from 'vitest';
import { buildScenes, pictureFor, sceneIds } from './scenes';

const everyPicture = Object.fromEntries(
  ['uz', 'ru', 'en'].flatMap((language) => sceneIds.map((id) => [`./${language}/${id}.webp`, `${language}-${id}`])),
);

describe('scene table', () => {
  it('keeps the order of the tour', () => {
    expect(buildScenes('uz', everyPicture).map((scene) => scene.id)).toEqual([
      'home',
      'instances',
      'mods',
      'skins',
      'social',
      'music',
      'import',
    ]);
  });

  it.each([
    ['ru', 'home', 0.3419],
    ['uz', 'home', 0.3069],
    ['en', 'home', 0.3419],
    ['de', 'home', 0.3069],
  ])('%s %s box starts at y %f', (language, id, y) => {
    const scene = buildScenes(language, everyPicture).find((s) => s.id === id)!;
    expect(scene.box?.y).toBe(y);
  });

  it('gives English its own instances and mods boxes', () => {
    const [en, ru] = [buildScenes('en', everyPicture), buildScenes('ru', everyPicture)];
    expect(en[1].box).not.toEqual(ru[1].box);
    expect(en[2].box).toEqual({ x: 0.6003, y: 0.5076, w: 0.0575, h: 0.0375 });
  });

  it.each([
    ['home', true, 1.3],
    ['instances', true, 1.3],
    ['mods', true, 1.3],
    ['skins', false, 1.08],
    ['social', false, 1.08],
    ['music', true, 1.3],
    ['import', true, 1.08],
  ])('%s: spotlight %s, close-up zoom %f', (id, spotlight, zoom) => {
    const scene = buildScenes('uz', everyPicture).find((s) => s.id === id)!;
    expect(scene.spotlight).toBe(spotlight);
    expect(scene.cameras.to.zoom).toBeCloseTo(zoom, 12);
    expect(scene.cameras.from.zoom).toBe(1);
  });

  it('opens 30% of the way from the picture centre to the feature', () => {
    const home = buildScenes('uz', everyPicture)[0];
    // box centre: (0.3078, 0.3444)
    expect(home.point.x).toBeCloseTo(0.3078, 9);
    expect(home.cameras.from.x).toBeCloseTo(0.5 - 0.3 * 0.1922, 9);
    expect(home.cameras.from.y).toBeCloseTo(0.5 - 0.3 * 0.1556, 9);
  });

  it('without a box centres the picture and shows no spotlight', () => {
    const [home] = buildScenes('uz', everyPicture, {});
    expect(home).toMatchObject({
      box: null,
      point: { x: 0.5, y: 0.5 },
      spotlight: false,
      cameras: { from: { zoom: 1, x: 0.5, y: 0.5 }, to: { zoom: 1.06, x: 0.5, y: 0.5 } },
    });
  });
});

describe('pictures', () => {
  it.each([
    ['own language', { './ru/mods.webp': 'ru', './uz/mods.webp': 'uz' }, 'ru'],
    ['falls back to Uzbek', { './uz/mods.webp': 'uz' }, 'uz'],
    ['none at all', {}, null],
  ])('%s', (_case, pictures, expected) => {
    expect(pictureFor(pictures, 'ru', 'mods')).toBe(expected);
  });
});
