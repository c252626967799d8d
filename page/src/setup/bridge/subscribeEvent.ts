import type { SetupShell } from './shellObject';
import type { Unsubscribe } from './records';

/**
 * Listens to a host event channel and answers the unsubscribe function at once, before the shell
 * has confirmed. React's strict mode subscribes, unsubscribes and subscribes again in one go; an
 * unsubscribe that overtakes the confirmation still ends that listening when it arrives, so exactly
 * one listening stays alive.
 */
export function subscribeEvent<T>(
  shell: SetupShell,
  channel: string,
  handler: (payload: T) => void,
): Unsubscribe {
  let ended = false;
  let unlisten: (() => void) | undefined;

  void shell
    .listen(channel, (payload) => handler(payload as T))
    .then(
      (stop) => {
        if (ended) stop();
        else unlisten = stop;
      },
      // A channel the shell could not listen to delivers nothing; there is nothing to end later.
      () => undefined,
    );

  return () => {
    ended = true;
    unlisten?.();
    unlisten = undefined;
  };
}
