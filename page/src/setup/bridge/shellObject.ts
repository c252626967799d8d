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
