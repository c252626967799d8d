import type { SetupBridge } from './records';

/** Why the page cannot talk to the setup: it is the setup's page, but the shell's object is gone. */
export const missingShellReason = 'the setup shell object is missing';

/**
 * The bridge of a page served by the setup whose shell object is missing: every command fails, so
 * the page shows its failure instead of playing an installation that never happens.
 */
export function createMissingShellClient(): SetupBridge {
  const refuse = () => Promise.reject(new Error(missingShellReason));
  const nothing = () => () => undefined;
  return {
    native: true,
    info: refuse,
    ready: refuse,
    freeSpace: refuse,
    pickDir: refuse,
    install: refuse,
    reset: refuse,
    launch: refuse,
    fallback: refuse,
    window: refuse,
    exit: refuse,
    pageFailed: refuse,
    onProgress: nothing,
    onFinished: nothing,
  };
}
