import { createHostClient } from './hostClient';
import { createMissingShellClient } from './missingShellClient';
import { createPreviewClient } from './previewClient';
import type { SetupBridge } from './records';
import { findShell, servedBySetup } from './shellObject';

export type * from './records';

const readHash = () => (typeof window === 'undefined' ? '' : window.location.hash);

// The preview client always exists so that the update view can play its run outside the setup.
const preview = createPreviewClient(readHash);
const shell = findShell();

/**
 * Chosen once, when the script loads: the host client inside the setup, the preview in a plain
 * browser. The setup's own page without the shell's object is broken: it gets a client that fails.
 */
export function chooseBridge(found: typeof shell, served: boolean): SetupBridge {
  if (found) return createHostClient(found);
  return served ? createMissingShellClient() : preview;
}

export const setupBridge: SetupBridge = chooseBridge(shell, servedBySetup());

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
