import { advanceElapsed, captionShown, frameStep, scenePosition, segmentFill } from './clock';
import { cameraAt, coverSize, mapPoint, placeCamera, type Placement, type Size } from './framing';
import { firstStart, pointerAt, pointerPressed } from './pointer';
import { cellDrawing, cellProgress, revealCells, type RevealCell } from './reveal';
import type { Point, Scene } from './scenes';
import { spotlightOpacity, spotlightRect, spotlightTransform } from './spotlight';
import { tourLength, tourTiming } from './timing';

/** The stage's moving parts, written on every frame. */
export interface TourElements {
  /** One per scene; null where a scene has no picture. */
  pictures: readonly (HTMLImageElement | null)[];
  canvas: HTMLCanvasElement;
  spot: HTMLElement;
  cursor: HTMLElement;
  ripple: HTMLElement;
  fills: readonly HTMLElement[];
}

/** What the player asks of the view around it; read anew on every call, never cached. */
export interface TourHost {
  paused(): boolean;
  muted(): boolean;
  click(): void;
  close(): void;
  sceneChanged(index: number): void;
  captionChanged(shown: boolean): void;
}

const ripple: Keyframe[] = [
  { transform: 'scale(0.2)', opacity: 0.9 },
  { transform: 'scale(1)', opacity: 0 },
];
const rippleTiming: KeyframeAnimationOptions = { duration: 620, easing: 'cubic-bezier(0.16, 1, 0.3, 1)' };

const translate = ({ x, y }: Point) => `translate3d(${x}px, ${y}px, 0)`;

function loaded(picture: HTMLImageElement | null | undefined): picture is HTMLImageElement {
  return !!picture && picture.complete && picture.naturalWidth > 0;
}

/**
 * Plays the tour on the stage: one call of `frame` per animation frame moves the camera, the
 * pointer and the spotlight and draws the reveal, writing only transforms, opacities and the canvas.
 */
export class TourPlayer {
  #elapsed = 0;
  #previousFrame: number | null = null;
  #ended = false;
  /** The scene the stage is set up for; -1 forces a fresh start of the current scene. */
  #shownIndex = -1;
  #pressed = false;
  #caption = true;
  #cursor: Point | null = null;
  #from: Point | null = null;
  #spread: { index: number; cells: RevealCell[] } | null = null;
  #stage: Size = { width: 0, height: 0 };
  /** The spotlight's laid-out size; null until the scene and the stage size are known. */
  #spotBase: { w: number; h: number } | null = null;
  #cover: Size = { width: 0, height: 0 };
  readonly #context: CanvasRenderingContext2D | null;
  readonly #fillValues: number[];
  readonly #elements: TourElements;
  readonly #scenes: readonly Scene[];
  readonly #reducedMotion: boolean;
  readonly #host: TourHost;

  constructor(elements: TourElements, scenes: readonly Scene[], reducedMotion: boolean, host: TourHost) {
    this.#elements = elements;
    this.#scenes = scenes;
    this.#reducedMotion = reducedMotion;
    this.#host = host;
    this.#context = elements.canvas.getContext('2d');
    this.#fillValues = elements.fills.map(() => -1);
  }

  get sceneIndex(): number {
    return scenePosition(this.#elapsed).index;
  }

  /** Shows the scene at this moment from a fresh start: its press and reveal happen again. */
  seek(elapsed: number): void {
    this.#elapsed = Math.min(tourLength, Math.max(0, elapsed));
    this.#shownIndex = -1;
  }

  resize(width: number, height: number, pixelRatio: number): void {
    this.#stage = { width, height };
    this.#cover = coverSize(this.#stage);
    const { canvas, pictures } = this.#elements;
    canvas.width = Math.round(width * pixelRatio);
    canvas.height = Math.round(height * pixelRatio);
    this.#context?.setTransform(pixelRatio, 0, 0, pixelRatio, 0, 0);
    for (const picture of pictures) {
      if (!picture) continue;
      picture.style.width = `${this.#cover.width}px`;
      picture.style.height = `${this.#cover.height}px`;
    }
    this.#spread = null;
    this.#spotBase = null;
  }

  frame(now: number): void {
    const step = frameStep(now, this.#previousFrame);
    this.#previousFrame = now;
    this.#elapsed = advanceElapsed(this.#elapsed, step, this.#host.paused(), this.#ended);
    if (!this.#ended && this.#elapsed >= tourLength) {
      this.#ended = true;
      this.#host.close();
    }
    if (this.#stage.width <= 0 || this.#stage.height <= 0) return;

    const { index, local, transition } = scenePosition(this.#elapsed);
    if (index !== this.#shownIndex) this.#enterScene(index, local);
    const scene = this.#scenes[index]!;
    const placement = placeCamera(cameraAt(scene, local, this.#reducedMotion), this.#stage, this.#cover);
    const picture = this.#elements.pictures[index];
    if (picture) picture.style.transform = `translate3d(${placement.left}px, ${placement.top}px, 0) scale(${placement.zoom})`;

    this.#movePointer(scene, placement, local);
    this.#placeSpotlight(scene, placement, local);
    this.#setCaption(captionShown(index, local));
    this.#fillSegments(index, local);
    if (transition !== null) this.#drawReveal(index + 1, transition);
  }

  #enterScene(index: number, local: number): void {
    this.#elements.pictures.forEach((picture, i) => {
      if (!picture) return;
      if (i === index) picture.setAttribute('data-active', '');
      else picture.removeAttribute('data-active');
    });
    this.#from = this.#cursor;
    this.#spotBase = null;
    this.#pressed = local > tourTiming.press;
    this.#spread = null;
    this.#clearCanvas();
    this.#setCaption(true);
    this.#shownIndex = index;
    this.#host.sceneChanged(index);
  }

  #movePointer(scene: Scene, placement: Placement, local: number): void {
    const { cursor, ripple: rippleElement } = this.#elements;
    const target = mapPoint(placement, scene.point);
    this.#cursor = pointerAt(this.#from ?? firstStart(this.#stage), target, local, this.#reducedMotion);
    cursor.style.transform = translate(this.#cursor);
    if (pointerPressed(local) !== cursor.hasAttribute('data-pressed')) cursor.toggleAttribute('data-pressed');
    if (!this.#pressed && local >= tourTiming.press) {
      this.#pressed = true;
      rippleElement.animate(ripple, rippleTiming);
      if (!this.#host.muted()) this.#host.click();
    }
  }

  #placeSpotlight(scene: Scene, placement: Placement, local: number): void {
    const { spot } = this.#elements;
    const opacity = scene.spotlight && scene.box ? spotlightOpacity(local) : 0;
    spot.style.opacity = String(opacity);
    if (opacity <= 0 || !scene.box) return;
    if (!this.#spotBase) {
      // Sized at the scene's closest framing, where the spotlight is largest: scaling then only
      // ever shrinks it, and its ring stays crisp.
      const closest = placeCamera(scene.cameras.to, this.#stage, this.#cover);
      const { w, h } = spotlightRect(scene.box, closest);
      this.#spotBase = { w, h };
      spot.style.width = `${w}px`;
      spot.style.height = `${h}px`;
    }
    spot.style.transform = spotlightTransform(spotlightRect(scene.box, placement), this.#spotBase);
  }

  #setCaption(shown: boolean): void {
    if (shown === this.#caption) return;
    this.#caption = shown;
    this.#host.captionChanged(shown);
  }

  #fillSegments(index: number, local: number): void {
    this.#elements.fills.forEach((fill, segment) => {
      const value = segmentFill(segment, index, local);
      if (value === this.#fillValues[segment]) return;
      this.#fillValues[segment] = value;
      fill.style.transform = `scaleX(${value})`;
    });
  }

  #clearCanvas(): void {
    this.#context?.clearRect(0, 0, this.#stage.width, this.#stage.height);
  }

  /** The next scene at its opening framing, spreading out from the pointer cell by cell. */
  #drawReveal(nextIndex: number, transition: number): void {
    const context = this.#context;
    const picture = this.#elements.pictures[nextIndex];
    const next = this.#scenes[nextIndex];
    if (!context || !next || !loaded(picture)) return;
    const placement = placeCamera(cameraAt(next, 0, this.#reducedMotion), this.#stage, this.#cover);
    this.#clearCanvas();
    if (this.#reducedMotion) {
      context.globalAlpha = transition;
      context.drawImage(picture, placement.left, placement.top, placement.width, placement.height);
      context.globalAlpha = 1;
      return;
    }
    if (this.#spread?.index !== nextIndex) {
      this.#spread = { index: nextIndex, cells: revealCells(this.#stage, this.#cursor ?? firstStart(this.#stage)) };
    }
    const toSource = picture.naturalWidth / placement.width;
    for (const cell of this.#spread.cells) {
      const progress = cellProgress(transition, cell.delay);
      if (progress <= 0) continue;
      const drawing = cellDrawing(cell, progress);
      context.globalAlpha = drawing.opacity;
      context.drawImage(
        picture,
        (cell.x - placement.left) * toSource,
        (cell.y - placement.top) * toSource,
        cell.size * toSource,
        cell.size * toSource,
        drawing.x,
        drawing.y,
        drawing.size,
        drawing.size,
      );
    }
    context.globalAlpha = 1;
  }
}
