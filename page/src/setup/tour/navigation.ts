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
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
  defaultPrevented?: boolean;
}

/**
 * The window-wide keys of the tour. Space belongs to a focused button, link or field outside the
 * stage (so the bar's skip or open button still works from the keyboard). A key something else
 * already handled (Escape closing a tooltip) and shortcuts held with Ctrl, Alt or Meta are not the
 * tour's.
 */
export function tourKeyAction(press: KeyPress, focusOnControlOutsideStage: boolean): TourKeyAction | null {
  if (press.defaultPrevented || press.ctrlKey || press.altKey || press.metaKey) return null;
  switch (press.key) {
    case ' ':
    case 'Spacebar':
      return focusOnControlOutsideStage ? null : 'togglePause';
    case 'ArrowRight':
      return 'next';
    case 'ArrowLeft':
      return 'previous';
    case 'm':
    case 'M':
      return 'toggleMute';
    case 'Escape':
      return 'close';
    default:
      return null;
  }
}

export function isControlOutsideStage(focused: Element | null, stage: Element | null): boolean {
  const control = focused?.closest('button, a, input');
  return !!control && !(stage && stage.contains(control));
}
