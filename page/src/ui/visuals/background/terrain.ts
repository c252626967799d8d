import { mulberry32 } from '../../lib/random';
import { smoothFraction } from '../../lib/numbers';

/** The landscape's own units: one period of the hills is this wide and high. */
export const LANDSCAPE_WIDTH = 2400;
export const LANDSCAPE_HEIGHT = 600;
export const STAR_FIELD = { width: 1600, height: 560 } as const;
export const DEFAULT_SEED = 20260917;

export interface HillShape {
  /** Block size in landscape units. */
  block: number;
  base: number;
  amplitude: number;
  sharpness: number;
  /** Chance of a tree on level ground (0: none). */
  trees: number;
  /** Seconds per period of drift. */
  duration: number;
}

/** Far to near: the nearer a range, the bigger its blocks, the lower it sits and the faster it drifts. */
export const hillLayers: readonly HillShape[] = [
  { block: 10, base: 0.4, amplitude: 0.3, sharpness: 1.8, trees: 0, duration: 560 },
  { block: 16, base: 0.54, amplitude: 0.22, sharpness: 1.4, trees: 0, duration: 400 },
  { block: 24, base: 0.69, amplitude: 0.15, sharpness: 1.1, trees: 0.07, duration: 280 },
  { block: 30, base: 0.84, amplitude: 0.09, sharpness: 1, trees: 0.12, duration: 190 },
];

export interface Tree {
  column: number;
  /** Trunk height in blocks. */
  trunk: 2 | 3;
}

export interface HillLayer {
  shape: HillShape;
  /** Ground height of each column, as a distance from the top (larger is lower ground). */
  heights: number[];
  trees: Tree[];
  /** Outline of two landscape periods side by side, trees included. */
  path: string;
}

export interface Star {
  x: number;
  y: number;
  size: number;
  opacity: number;
}

export interface Terrain {
  layers: HillLayer[];
  stars: Star[];
}

type Draw = () => number;

/** Periodic value noise over [0, 1): n drawn points, eased between neighbours, wrapping around. */
function valueNoise(draw: Draw, points: number): (x: number) => number {
  const values = Array.from({ length: points }, draw);
  return (x) => {
    const scaled = x * points;
    const index = Math.floor(scaled);
    const from = values[((index % points) + points) % points];
    const to = values[(index + 1) % points];
    return from + (to - from) * smoothFraction(scaled - index);
  };
}

const octaves: readonly [points: number, weight: number][] = [
  [3, 1],
  [7, 0.5],
  [17, 0.24],
  [41, 0.1],
];

function layerNoise(draw: Draw): (x: number) => number {
  const noises = octaves.map(([points, weight]) => ({ noise: valueNoise(draw, points), weight }));
  const totalWeight = octaves.reduce((sum, [, weight]) => sum + weight, 0);
  return (x) => noises.reduce((sum, { noise, weight }) => sum + noise(x) * weight, 0) / totalWeight;
}

function columnHeights(shape: HillShape, noise: (x: number) => number): number[] {
  const columns = LANDSCAPE_WIDTH / shape.block;
  return Array.from({ length: columns }, (_, i) => {
    const ground = LANDSCAPE_HEIGHT * (shape.base - shape.amplitude * (2 * noise(i / columns) ** shape.sharpness - 1));
    return Math.round(ground / shape.block) * shape.block;
  });
}

/** Trees stand only on ground level over three columns, and never closer than five columns apart. */
function plantTrees(shape: HillShape, heights: number[], draw: Draw): Tree[] {
  const trees: Tree[] = [];
  if (shape.trees <= 0) return trees;
  const columns = heights.length;
  let column = 0;
  while (column < columns) {
    const here = heights[column];
    const level =
      heights[(column - 1 + columns) % columns] === here && heights[(column + 1) % columns] === here;
    if (level && draw() < shape.trees) {
      trees.push({ column, trunk: draw() < 0.5 ? 2 : 3 });
      column += 5;
    } else {
      column += 1;
    }
  }
  return trees;
}

function rect(x: number, y: number, width: number, height: number): string {
  return `M${x} ${y}h${width}v${height}h${-width}Z`;
}

function treeOutline(tree: Tree, ground: number, block: number, offset: number): string {
  const x = offset + tree.column * block;
  const trunkTop = ground - tree.trunk * block;
  const crownTop = trunkTop - 2 * block;
  return (
    rect(x, trunkTop, block, tree.trunk * block) +
    rect(x - block, crownTop, 3 * block, 2 * block) +
    rect(x, crownTop - block, block, block)
  );
}

function outlinePath(shape: HillShape, heights: number[], trees: Tree[]): string {
  const columns = heights.length;
  let path = `M0 ${LANDSCAPE_HEIGHT}`;
  let previous = LANDSCAPE_HEIGHT;
  for (let i = 0; i < 2 * columns; i += 1) {
    const height = heights[i % columns];
    if (height !== previous) path += `V${height}`;
    path += `H${(i + 1) * shape.block}`;
    previous = height;
  }
  path += `V${LANDSCAPE_HEIGHT}Z`;
  for (const offset of [0, LANDSCAPE_WIDTH]) {
    for (const tree of trees) path += treeOutline(tree, heights[tree.column], shape.block, offset);
  }
  return path;
}

function drawStar(draw: Draw): Star {
  const s = draw();
  const x = Math.round(draw() * STAR_FIELD.width);
  // Denser towards the top of the sky.
  const y = Math.round(draw() ** 1.6 * 520);
  const size = s > 0.92 ? 3 : s > 0.6 ? 2 : 1.4;
  return { x, y, size, opacity: Math.round((0.25 + s * 0.65) * 100) / 100 };
}

export const STAR_COUNT = 120;

/** Builds the landscape for a seed. Every draw comes from one generator, in a fixed order. */
export function generateTerrain(seed: number): Terrain {
  const draw = mulberry32(seed);
  const layers = hillLayers.map((shape) => {
    const heights = columnHeights(shape, layerNoise(draw));
    const trees = plantTrees(shape, heights, draw);
    return { shape, heights, trees, path: outlinePath(shape, heights, trees) };
  });
  const stars = Array.from({ length: STAR_COUNT }, () => drawStar(draw));
  return { layers, stars };
}

const terrainBySeed = new Map<number, Terrain>();

/** The landscape for a seed, built once for the page's life. */
export function terrainFor(seed: number): Terrain {
  let terrain = terrainBySeed.get(seed);
  if (!terrain) {
    terrain = generateTerrain(seed);
    terrainBySeed.set(seed, terrain);
  }
  return terrain;
}
