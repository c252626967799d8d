import { useEffect } from 'react';

/**
 * Calls `send` once the first frame with content has been painted: the callback of the second
 * animation frame runs after the first one reached the screen. The answer is not looked at.
 */
export function useReadySignal(send: () => Promise<unknown>): void {
  useEffect(() => {
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => {
        send().catch(() => undefined);
      });
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [send]);
}
