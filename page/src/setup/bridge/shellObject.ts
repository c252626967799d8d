// The page-side object that the window shell defines before any page script runs. Only the
// bridge touches it.

export interface SetupShell {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(channel: string, handler: (payload: unknown) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __SETUP_SHELL__?: SetupShell;
  }
}

/** The shell's object when the page runs inside the setup, else undefined. */
export function findShell(): SetupShell | undefined {
  if (typeof window === 'undefined') return undefined;
  return window.__SETUP_SHELL__;
}

/** The scheme both shells serve the setup's page under (nyxol://setup/setup.html). */
export const setupPageProtocol = 'nyxol:';

/** Whether the page was served by the setup itself rather than opened in a plain browser. */
export function servedBySetup(): boolean {
  return typeof window !== 'undefined' && window.location.protocol === setupPageProtocol;
}
