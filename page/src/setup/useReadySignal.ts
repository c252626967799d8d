import { useEffect } from 'react';
import { afterPaint } from './afterPaint';

/**
 * Calls `send` once the first frame with content has been painted; `shown` says whether that
 * content is in the document yet. The answer is not looked at.
 */
export function useReadySignal(send: () => Promise<unknown>, shown = true): void {
  useEffect(() => (shown ? afterPaint(() => void send().catch(() => undefined)) : undefined), [send, shown]);
}
