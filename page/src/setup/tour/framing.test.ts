import { describe, expect, it } from 'vitest';
import { blendCameras, cameraAt, coverSize, easeInOutCubic, mapPoint, placeCamera } from './framing';
import { buildScene } from './scenes';

describe('cubic in-out ease', () => {
  it.each([
    [0, 0],
    [0.25, 0.0625],
    [0.5, 0.5],
    [0.75, 0.9375],
    [1, 1],
  ])('eases %f to %f', (t, eased) => {
    expect(easeInOutCubic(t)).toBeCloseTo(eased, 12);
  });
});

describe('cover size', () => {
  it.each([
    ['wide stage', { width: 1000, height: 400 }, { width: 1000, height: 625 }],
    ['tall stage', { width: 800, height: 600 }, { width: 960, height: 600 }],
    ['exact aspect', { width: 1120, height: 700 }, { width: 1120, height: 700 }],
  ])('%s', (_case, stage, cover) => {
    expect(coverSize(stage)).toEqual(cover);
  });
});

describe('camera of a scene', () => {
  const scene = buildScene('home', null, { x: 0.2, y: 0.3, w: 0.2, h: 0.1 });

  it('opens on the from framing and closes on the to framing', () => {
    expect(cameraAt(scene, 0, false)).toEqual(scene.cameras.from);
    expect(cameraAt(scene, 5600, false)).toEqual(scene.cameras.to);
  });

  it('blends zoom and point alike on the eased fraction', () => {
    const quarter = cameraAt(scene, 1400, false);
    const expected = blendCameras(scene.cameras.from, scene.cameras.to, 0.0625);
    expect(quarter.zoom).toBeCloseTo(expected.zoom, 12);
    expect(quarter.x).toBeCloseTo(expected.x, 12);
    expect(quarter.y).toBeCloseTo(expected.y, 12);
  });

  it('holds the close-up for the whole scene under reduced motion', () => {
    expect(cameraAt(scene, 0, true)).toEqual(scene.cameras.to);
  });
});

describe('placement', () => {
  const stage = { width: 1000, height: 500 };
  const cover = coverSize(stage); // 1000 × 625

  it.each([
    ['centred point', { zoom: 1.2, x: 0.5, y: 0.5 }, { left: -100, top: -125, width: 1200, height: 750 }],
    ['point near the top-left keeps the corner covered', { zoom: 1.3, x: 0.05, y: 0.02 }, { left: 0, top: 0 }],
    ['point near the bottom-right keeps the far edges covered', { zoom: 1.3, x: 0.99, y: 0.99 }, { left: -300, top: -312.5 }],
    ['zoom below 1 is lifted to 1', { zoom: 0.5, x: 0.5, y: 0.5 }, { width: 1000, height: 625, zoom: 1 }],
  ])('%s', (_case, camera, expected) => {
    expect(placeCamera(camera, stage, cover)).toMatchObject(expected);
  });

  it('maps picture fractions into stage pixels', () => {
    const placement = placeCamera({ zoom: 1.2, x: 0.5, y: 0.5 }, stage, cover);
    expect(mapPoint(placement, { x: 0.25, y: 0.5 })).toEqual({ x: 200, y: 250 });
  });
});
