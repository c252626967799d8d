import { useEffect } from 'react';

const tabbable =
  'button:not(:disabled), [href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

/** The controls Tab stops at, in document order: enabled, drawn, and not taken out of the order. */
export function tabStops(root: ParentNode = document): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(tabbable)].filter(
    (element) => element.tabIndex >= 0 && element.getClientRects().length > 0 && !element.closest('[inert], [aria-hidden="true"]'),
  );
}

/** Where Tab goes from `active` when it would leave the page: around to the other end, or nowhere special. */
export function wrappedStop(stops: readonly HTMLElement[], active: Element | null, backwards: boolean): HTMLElement | null {
  if (stops.length === 0) return null;
  const first = stops[0]!;
  const last = stops[stops.length - 1]!;
  if (!backwards && active === last) return first;
  if (backwards && active === first) return last;
  return null;
}

/**
 * The page is the window's whole content: Tab from its last control goes round to its first (and
 * Shift+Tab the other way), instead of stopping once a cycle on the web view itself, where nothing
 * shows the focus.
 */
export function useTabCycle(): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return;
      const target = wrappedStop(tabStops(), document.activeElement, event.shiftKey);
      if (!target) return;
      event.preventDefault();
      target.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
