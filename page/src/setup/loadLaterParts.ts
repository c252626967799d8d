import { useSyncExternalStore } from 'react';

export type LaterParts = typeof import('./laterParts');

let loaded: LaterParts | undefined;
let loading: Promise<LaterParts> | undefined;
const listeners = new Set<() => void>();

const importLaterParts = () => import('./laterParts');

/**
 * Starts loading the later parts (once) and settles when they are there. A load that fails is
 * tried once more; a second failure rejects, and the page counts as failed.
 */
export function loadLaterParts(): Promise<LaterParts> {
  loading ??= importLaterParts()
    .catch(importLaterParts)
    .then((parts) => {
      loaded = parts;
      for (const listener of listeners) listener();
      return parts;
    });
  return loading;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The later parts once loaded; until then undefined. Whoever renders them asks here. */
export function useLaterParts(): LaterParts | undefined {
  return useSyncExternalStore(
    subscribe,
    () => loaded,
    () => loaded,
  );
}
