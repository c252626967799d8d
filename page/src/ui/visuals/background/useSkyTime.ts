import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { noSubscription } from '../../lib/noSubscription';
import { advanceFrames, CROSS_FADE_MS, dropLeavingFrame, firstFrames, type SkyFrames } from './frames';
import { skyClock } from './skyClock';

/**
 * The sky clock's time while `listening`; otherwise the time it showed last (or at mount), held
 * still.
 */
export function useSkyClockTime(listening: boolean): number {
  const clock = skyClock();
  const held = useRef<number | null>(null);
  held.current ??= clock.read();
  const subscribe = useCallback(
    (onChange: () => void) => (listening ? clock.subscribe(onChange) : noSubscription()),
    [clock, listening],
  );
  const readHeld = useCallback(() => held.current as number, []);
  const time = useSyncExternalStore(subscribe, listening ? clock.read : readHeld);
  useEffect(() => {
    held.current = time;
  }, [time]);
  return time;
}

/** The current frame and, for the length of the cross-fade after a jump, the leaving one. */
export function useSkyFrames(instant: number, theme: string): SkyFrames {
  const [frames, setFrames] = useState(() => firstFrames(instant, theme));
  const next = advanceFrames(frames, instant, theme);
  // Moving on during render keeps the new scene and the leaving one in the same paint.
  if (next !== frames) setFrames(next);

  const leaving = next.leaving;
  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => setFrames(dropLeavingFrame), CROSS_FADE_MS);
    return () => clearTimeout(timer);
  }, [leaving]);

  return next;
}
