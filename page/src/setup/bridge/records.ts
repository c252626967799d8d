// The records that cross the boundary between the page and the host, as the host writes them.

export interface ExistingInstall {
  version: string;
  dir: string;
}

export interface ProgressEvent {
  phase: string;
  /** Estimated fraction done (0..1), or null when the host has no estimate. */
  progress: number | null;
}

export interface FinishedEvent {
  ok: boolean;
  code: number;
  dir: string;
}

export interface SetupInfo {
  mode: 'install' | 'update';
  version: string;
  product: string;
  language: string;
  defaultDir: string;
  existing: ExistingInstall | null;
  launcherRunning: boolean;
  requiredMb: number;
  freeMb: number | null;
  hasPayload: boolean;
  /** A run was started and not reset: a page loaded again meanwhile comes back to it. */
  running: boolean;
  /** The folder of the current or last run, null before the first. */
  installDir: string | null;
  finished: FinishedEvent | null;
}

export interface InstallOptions {
  dir: string;
  desktopShortcut: boolean;
  startMenuShortcut: boolean;
  language: string;
  /** Start the launcher when the run succeeds; the host acts on it only if the page is lost. */
  launchAfter: boolean;
}

export type WindowAction = 'minimize' | 'close';

export type Unsubscribe = () => void;

/** The page's one client of the host; the preview client has the same shape. */
export interface SetupBridge {
  readonly native: boolean;
  info(): Promise<SetupInfo>;
  ready(): Promise<unknown>;
  freeSpace(dir: string): Promise<number | null>;
  pickDir(current: string): Promise<string | null>;
  install(options: InstallOptions): Promise<unknown>;
  reset(): Promise<unknown>;
  launch(): Promise<unknown>;
  fallback(): Promise<unknown>;
  window(action: WindowAction): Promise<unknown>;
  exit(code: number): Promise<unknown>;
  /** Tells the host that the page failed, for its support log. */
  pageFailed(message: string, stack: string): Promise<unknown>;
  onProgress(handler: (event: ProgressEvent) => void): Unsubscribe;
  onFinished(handler: (event: FinishedEvent) => void): Unsubscribe;
}

export const progressChannel = 'setup://progress';
export const finishedChannel = 'setup://finished';
