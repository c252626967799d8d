import type { InstallOptions, SetupInfo } from '../bridge/records';

/** What the form knows about the machine, fixed for the page's life. */
export interface InstallKind {
  /** An earlier installation is there: it is updated in place. */
  existing: boolean;
  /** That installation has the very version this setup carries. */
  sameVersion: boolean;
}

export function installKind(info: Pick<SetupInfo, 'existing' | 'version'>): InstallKind {
  const existing = info.existing !== null;
  return { existing, sameVersion: existing && info.existing!.version === info.version };
}

/** Equal is enough; an unmeasured drive never blocks. */
export function isLowSpace(freeMb: number | null, requiredMb: number): boolean {
  return freeMb !== null && freeMb < requiredMb;
}

export function primaryButtonKey(kind: InstallKind): string {
  if (kind.sameVersion) return 'setup.reinstall';
  return kind.existing ? 'setup.updateButton' : 'setup.install';
}

export function canInstall(info: Pick<SetupInfo, 'hasPayload' | 'requiredMb'>, freeMb: number | null): boolean {
  return info.hasPayload && !isLowSpace(freeMb, info.requiredMb);
}

export interface FormChoices {
  dir: string;
  desktopShortcut: boolean;
  startMenuShortcut: boolean;
  language: string;
  launchAfter: boolean;
}

/** An update in place keeps the shortcuts the first install made: it asks for none. */
export function installOptions(choices: FormChoices, kind: InstallKind): InstallOptions {
  return {
    dir: choices.dir,
    desktopShortcut: !kind.existing && choices.desktopShortcut,
    startMenuShortcut: !kind.existing && choices.startMenuShortcut,
    language: choices.language,
    launchAfter: choices.launchAfter,
  };
}

export const installErrorCodes = ['payload', 'busy', 'not_absolute', 'drive_root', 'bad_name', 'too_long'] as const;

/** The host refuses with a bare text; a thrown error (outside the host) counts by its message. */
export function rejectionText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/** The text key for a refused install: the code's own text, or the generic one. */
export function installErrorKey(reason: unknown): string {
  const code = rejectionText(reason);
  return (installErrorCodes as readonly string[]).includes(code) ? `setup.errors.${code}` : 'setup.errors.generic';
}

/** The text key for a refused hand-over to the classic installer; the host's own text is for its log. */
export function fallbackErrorKey(reason: unknown): string {
  return rejectionText(reason) === 'busy' ? 'setup.fallbackErrors.busy' : 'setup.fallbackErrors.failed';
}

/** A first install opens with the intro, unless the user asks for less motion. */
export function firstScreen(kind: InstallKind, reducedMotion: boolean): 'intro' | 'welcome' {
  return !kind.existing && !reducedMotion ? 'intro' : 'welcome';
}

/** The form's folder: the run's own while the host has a run (a page loaded again during it). */
export function startingFolder(info: Pick<SetupInfo, 'running' | 'installDir' | 'defaultDir'>): string {
  return info.running && info.installDir !== null ? info.installDir : info.defaultDir;
}

/** What a picked folder means: null (or an empty text) is a cancel. */
export function pickedFolder(answer: string | null | undefined): string | null {
  return answer ? answer : null;
}
