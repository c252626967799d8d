import { createHostClient } from './hostClient';
import { createPreviewClient } from './previewClient';
import type { SetupBridge } from './records';
import { findShell } from './shellObject';

export type * from './records';

const readHash = () => (typeof window === 'undefined' ? '' : window.location.hash);

// The preview client always exists so that the update view can play its run outside the setup.
const preview = createPreviewClient(readHash);
const shell = findShell();

/** Chosen once, when the script loads: the host client inside the setup, else the preview. */
export const setupBridge: SetupBridge = shell ? createHostClient(shell) : preview;

/**
 * Plays a preview installation run (only meaningful when `setupBridge.native` is false) and answers
 * the function that calls it off: a view mounted twice in a row plays one run, not two.
 */
export function startPreviewRun(): () => void {
  const run = new AbortController();
  // Started a moment later: strict mode's mount, unmount and mount again then send nothing twice,
  // not even the first event.
  queueMicrotask(() => {
    if (!run.signal.aborted) void preview.simulateInstall(run.signal);
  });
  return () => run.abort();
}
