import { setupBridge } from './bridge/setupBridge';
import { markStart } from './startMarks';

/**
 * Wraps `send` so that it goes out once however often it is asked for; every caller gets the same
 * settled promise. The answer is never looked at: a refusal settles it just the same.
 */
export function once(send: () => Promise<unknown>): () => Promise<void> {
  let sent: Promise<void> | undefined;
  return () =>
    (sent ??= send().then(
      () => undefined,
      () => undefined,
    ));
}

/**
 * `setup_ready`, once per page life. The root view and the intro both wait for their first painted
 * frame and ask for it; the host hears it from whichever comes first.
 */
export const pageReady = once(() => {
  markStart('painted');
  return setupBridge.ready();
});
