import { useSyncExternalStore } from 'react';

export type LaterParts = typeof import('./laterParts');

let loaded: LaterParts | undefined;
let loading: Promise<LaterParts> | undefined;
const listeners = new Set<() => void>();

/** Starts loading the later parts (once) and settles when they are there. */
export function loadLaterParts(): Promise<LaterParts> {
  loading ??= import('./laterParts').then((parts) => {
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
