import { clamp } from '../../ui/lib/numbers';
import { fallbackLanguage } from '../i18n/fallbackLanguage';
import featureBoxes from './featureBoxes.json';
import { spotlightAreaLimit } from './timing';

export const sceneIds = ['home', 'instances', 'mods', 'skins', 'social', 'music', 'import'] as const;
export type SceneId = (typeof sceneIds)[number];

/** A rectangle or point in fractions of the picture's width and height. */
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}
export interface Point {
  x: number;
  y: number;
}
/** A framing of the picture: `zoom` over the cover size, centred on (x, y) of the picture. */
export interface Camera extends Point {
  zoom: number;
}

export interface Scene {
  id: SceneId;
  picture: string | null;
  box: Box | null;
  point: Point;
  spotlight: boolean;
  cameras: { from: Camera; to: Camera };
}

type BoxTable = Partial<Record<string, Partial<Record<string, Box>>>>;

/** Picture URLs keyed like "./uz/home.webp". */
export type PictureTable = Readonly<Record<string, string>>;

export function pictureFor(pictures: PictureTable, language: string, id: SceneId): string | null {
  return pictures[`./${language}/${id}.webp`] ?? pictures[`./${fallbackLanguage}/${id}.webp`] ?? null;
}

export function boxFor(table: BoxTable, language: string, id: SceneId): Box | null {
  const perLanguage = table[id];
  return perLanguage?.[language] ?? perLanguage?.[fallbackLanguage] ?? null;
}

const pictureCentre: Point = { x: 0.5, y: 0.5 };

/** The closing framing: the feature's centre, pushed in so the feature fills about a third of the stage. */
export function closeUpCamera(box: Box | null): Camera {
  if (!box) return { zoom: 1.06, ...pictureCentre };
  return {
    zoom: clamp(0.34 / Math.max(box.w, 0.8 * box.h), 1.08, 1.3),
    x: box.x + box.w / 2,
    y: box.y + box.h / 2,
  };
}

/** The opening framing: the whole picture, already leaning 30% of the way towards the close-up. */
export function openingCamera(target: Point): Camera {
  return {
    zoom: 1,
    x: pictureCentre.x + (target.x - pictureCentre.x) * 0.3,
    y: pictureCentre.y + (target.y - pictureCentre.y) * 0.3,
  };
}

export function buildScene(id: SceneId, picture: string | null, box: Box | null): Scene {
  const to = closeUpCamera(box);
  return {
    id,
    picture,
    box,
    point: box ? { x: box.x + box.w / 2, y: box.y + box.h / 2 } : { ...pictureCentre },
    spotlight: box !== null && box.w * box.h < spotlightAreaLimit,
    cameras: { from: openingCamera(to), to },
  };
}

/** The seven scenes in the given language, with Uzbek pictures and boxes where a language has none. */
export function buildScenes(
  language: string,
  pictures: PictureTable,
  boxes: BoxTable = featureBoxes,
): Scene[] {
  return sceneIds.map((id) => buildScene(id, pictureFor(pictures, language, id), boxFor(boxes, language, id)));
}
