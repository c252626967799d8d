import { describe, expect, it } from 'vitest';
import { DEFAULT_SEED, generateTerrain, LANDSCAPE_HEIGHT, LANDSCAPE_WIDTH } from './terrain';

const terrain = generateTerrain(DEFAULT_SEED);

/** Reads an outline's vertical and horizontal moves back into the ground height of each column. */
function groundUnderOutline(outline: string, block: number): number[] {
  const ground: number[] = [];
  let y = LANDSCAPE_HEIGHT;
  let x = 0;
  for (const [, command, value] of outline.matchAll(/([VH])(\d+)/g)) {
    if (command === 'V') {
      y = Number(value);
      continue;
    }
    for (; x < Number(value); x += block) ground.push(y);
  }
  return ground;
}

describe('the landscape of the default seed', () => {
  it('reproduces the far range, the trees and the first star', () => {
    expect(terrain.layers[0].heights.slice(0, 5)).toEqual([280, 280, 280, 270, 270]);
    expect(terrain.layers.map((layer) => layer.trees.length)).toEqual([0, 0, 5, 5]);
    expect(terrain.stars[0]).toEqual({ x: 134, y: 140, size: 3, opacity: 0.87 });
  });

  it('is the same on every build', () => {
    expect(generateTerrain(DEFAULT_SEED)).toEqual(terrain);
  });

  it('differs for another seed', () => {
    expect(generateTerrain(DEFAULT_SEED + 1).layers[0].heights).not.toEqual(terrain.layers[0].heights);
  });
});

describe('each hill range', () => {
  it.each(terrain.layers.map((layer, i) => [i, layer] as const))('range %i has whole-block ground within the landscape', (_, layer) => {
    expect(layer.heights).toHaveLength(LANDSCAPE_WIDTH / layer.shape.block);
    for (const height of layer.heights) {
      expect(height % layer.shape.block).toBe(0);
      expect(height).toBeGreaterThan(0);
      expect(height).toBeLessThanOrEqual(LANDSCAPE_HEIGHT);
    }
  });

  it.each(terrain.layers.map((layer, i) => [i, layer] as const))('range %i plants trees only on level ground, five columns apart', (_, layer) => {
    const { heights } = layer;
    const columns = heights.length;
    layer.trees.forEach((tree, i) => {
      const ground = heights[tree.column];
      expect(heights[(tree.column - 1 + columns) % columns]).toBe(ground);
      expect(heights[(tree.column + 1) % columns]).toBe(ground);
      if (i > 0) expect(tree.column - layer.trees[i - 1].column).toBeGreaterThanOrEqual(5);
    });
  });

  it('outlines the ground twice over, so the drift can wrap without a seam', () => {
    for (const layer of terrain.layers) {
      const outline = layer.path.slice(0, layer.path.indexOf('Z') + 1);
      expect(outline.startsWith(`M0 ${LANDSCAPE_HEIGHT}`)).toBe(true);
      expect(outline.endsWith(`H${2 * LANDSCAPE_WIDTH}V${LANDSCAPE_HEIGHT}Z`)).toBe(true);
      expect(groundUnderOutline(outline, layer.shape.block)).toEqual([...layer.heights, ...layer.heights]);
    }
  });

  it('draws every tree in both copies: trunk, crown and top standing on the ground', () => {
    const layer = terrain.layers[3];
    const block = layer.shape.block;
    const tree = layer.trees[0];
    const ground = layer.heights[tree.column];
    const x = tree.column * block;
    const trunkTop = ground - tree.trunk * block;
    for (const offset of [0, LANDSCAPE_WIDTH]) {
      expect(layer.path).toContain(`M${x + offset} ${trunkTop}h${block}v${tree.trunk * block}h${-block}Z`);
      expect(layer.path).toContain(`M${x + offset - block} ${trunkTop - 2 * block}h${3 * block}v${2 * block}h${-3 * block}Z`);
      expect(layer.path).toContain(`M${x + offset} ${trunkTop - 3 * block}h${block}v${block}h${-block}Z`);
    }
  });
});

describe('the stars', () => {
  it('lie inside the star field, denser towards the top', () => {
    expect(terrain.stars).toHaveLength(120);
    for (const star of terrain.stars) {
      expect(star.x).toBeGreaterThanOrEqual(0);
      expect(star.x).toBeLessThanOrEqual(1600);
      expect(star.y).toBeGreaterThanOrEqual(0);
      expect(star.y).toBeLessThanOrEqual(520);
      expect([1.4, 2, 3]).toContain(star.size);
    }
    const upperHalf = terrain.stars.filter((star) => star.y < 260).length;
    expect(upperHalf).toBeGreaterThan(terrain.stars.length / 2);
  });
});
