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

/** Plays a preview installation run (only meaningful when `setupBridge.native` is false). */
export const simulateInstall = (): Promise<void> => preview.simulateInstall();
