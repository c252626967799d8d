import { clamp, lerp } from '../../ui/lib/numbers';
import type { Camera, Point, Scene } from './scenes';
import { pictureAspect, tourTiming } from './timing';

export interface Size {
  width: number;
  height: number;
}

/** Where the active picture sits on the stage, in stage pixels. */
export interface Placement {
  left: number;
  top: number;
  width: number;
  height: number;
  zoom: number;
}

export function easeInOutCubic(t: number): number {
  return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

/** The smallest picture size of the pictures' aspect that covers the whole stage. */
export function coverSize(stage: Size): Size {
  const width = Math.max(stage.width, pictureAspect * stage.height);
  return { width, height: width / pictureAspect };
}

export function blendCameras(from: Camera, to: Camera, t: number): Camera {
  return { zoom: lerp(from.zoom, to.zoom, t), x: lerp(from.x, to.x, t), y: lerp(from.y, to.y, t) };
}

/** The camera of a scene at a local time; under reduced motion it holds the close-up throughout. */
export function cameraAt(scene: Scene, local: number, reducedMotion: boolean): Camera {
  if (reducedMotion) return scene.cameras.to;
  const t = clamp(local / tourTiming.scene, 0, 1);
  return blendCameras(scene.cameras.from, scene.cameras.to, easeInOutCubic(t));
}

/** Centres the camera's point on the stage, but never lets the picture uncover any stage edge. */
export function placeCamera(camera: Camera, stage: Size, cover: Size): Placement {
  const zoom = Math.max(1, camera.zoom);
  const width = cover.width * zoom;
  const height = cover.height * zoom;
  return {
    left: clamp(stage.width / 2 - camera.x * width, stage.width - width, 0),
    top: clamp(stage.height / 2 - camera.y * height, stage.height - height, 0),
    width,
    height,
    zoom,
  };
}

/** A point of the picture (fractions) in stage pixels. */
export function mapPoint(placement: Placement, point: Point): Point {
  return { x: placement.left + point.x * placement.width, y: placement.top + point.y * placement.height };
}
