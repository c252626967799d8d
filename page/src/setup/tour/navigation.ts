import { sceneCount, tourTiming } from './timing';

export type Navigation = { kind: 'close' } | { kind: 'seek'; elapsed: number };

/** Going to a scene shows it from its start; going past the last one ends the tour. */
export function navigateTo(scene: number): Navigation {
  if (scene >= sceneCount) return { kind: 'close' };
  return { kind: 'seek', elapsed: Math.max(0, scene) * tourTiming.scene };
}

export type TourKeyAction = 'togglePause' | 'next' | 'previous' | 'toggleMute' | 'close';

export interface KeyPress {
  key: string;
  /** The physical key, whatever the keyboard layout prints on it. */
  code?: string;
  /** Held down: the system's repeats, which the tour ignores. */
  repeat?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
  defaultPrevented?: boolean;
}

/**
 * The window-wide keys of the tour. Space belongs to a focused control (a button, link or field,
 * on the stage or off it): it presses that control, as everywhere else. A key held down counts
 * once (a held arrow would run past the last scene and close the tour, a held Space would toggle
 * the pause at the repeat rate). M is read by its physical key, so it works on any layout. A key
 * something else already handled (Escape closing a tooltip) and shortcuts held with Ctrl, Alt or
 * Meta are not the tour's.
 */
export function tourKeyAction(press: KeyPress, focusOnControl: boolean): TourKeyAction | null {
  if (press.repeat || press.defaultPrevented || press.ctrlKey || press.altKey || press.metaKey) return null;
  if (press.code === 'KeyM') return 'toggleMute';
  switch (press.key) {
    case ' ':
    case 'Spacebar':
      return focusOnControl ? null : 'togglePause';
    case 'ArrowRight':
      return 'next';
    case 'ArrowLeft':
      return 'previous';
    case 'Escape':
      return 'close';
    default:
      return null;
  }
}

export function isControl(focused: Element | null): boolean {
  return !!focused?.closest('button, a, input');
}
