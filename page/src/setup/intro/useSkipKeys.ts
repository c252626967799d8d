import { useEffect } from 'react';

/** Space by its physical key (whatever the layout prints on it), Escape and Enter. */
export function isSkipKey(event: KeyboardEvent): boolean {
  return event.code === 'Space' || event.key === 'Escape' || event.key === 'Enter';
}

const SWALLOWED_EVENTS = ['keydown', 'keypress', 'keyup'] as const;

/**
 * While mounted, the skip keys belong to the overlay alone: caught on the window in the capture
 * phase, before any handler of the page, and never passed on, so the form beneath is neither
 * submitted nor scrolled. A key press (not its release) calls `skip`.
 */
export function useSkipKeys(skip: () => void): void {
  useEffect(() => {
    const swallow = (event: KeyboardEvent) => {
      if (!isSkipKey(event)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.type === 'keydown') skip();
    };
    for (const type of SWALLOWED_EVENTS) window.addEventListener(type, swallow, { capture: true });
    return () => {
      for (const type of SWALLOWED_EVENTS) window.removeEventListener(type, swallow, { capture: true });
    };
  }, [skip]);
}
