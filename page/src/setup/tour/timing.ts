/** Moments of every scene, in ms of the scene's own (local) time. */
export const tourTiming = {
  /** Length of every scene. */
  scene: 5600,
  /** The last part of a scene that reveals the next one. */
  transition: 720,
  /** The pointer travels between these two moments. */
  cursorFrom: 420,
  cursorTo: 1450,
  /** The pointer presses the feature: ripple and click. */
  press: 1580,
  pressFor: 150,
  /** The spotlight starts fading in, and how long each of its fades lasts. */
  spotlightIn: 1620,
  spotlightFade: 280,
  /** The caption starts leaving (never on the last scene). */
  captionOut: 5050,
} as const;

export const sceneCount = 7;
export const tourLength = sceneCount * tourTiming.scene;

/** Width over height of every tour picture. */
export const pictureAspect = 1.6;
/** A feature box at least this large (area as a fraction of the picture) gets no spotlight. */
export const spotlightAreaLimit = 0.12;
/** The longest step one animation frame may advance the tour by. */
export const maxFrameStep = 100;
