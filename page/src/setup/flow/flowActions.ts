import type { SetupBridge } from '../bridge/records';
import type { FlowEvent, Screen } from './flowState';
import { fallbackErrorKey, installErrorKey, installOptions, pickedFolder, type FormChoices, type InstallKind } from './facts';

/** The launcher has started: the window stays this long so the user sees it happen. */
export const AUTO_CLOSE_DELAY_MS = 1400;

export interface FlowActionsDeps {
  bridge: SetupBridge;
  kind: InstallKind;
  dispatch(event: FlowEvent): void;
  /** A text in the current language, fixed at the moment it is asked for. */
  text(key: string): string;
  /** The screen shown now: an answer that arrives after the user moved on must not move them back. */
  screen(): Screen;
  log?: (message: string, reason: unknown) => void;
}

const ignore = () => undefined;

/**
 * What the flow's buttons and events set going on the host. Every answer is awaited without
 * blocking anything, and every refusal is handled here: none escapes as an unhandled rejection.
 */
export function createFlowActions({ bridge, kind, dispatch, text, screen, log = console.error }: FlowActionsDeps) {
  const closeWindow = () => bridge.window('close').then(ignore, ignore);
  // One launcher per setup: the tour's own button, the end of the tour and a second press (a
  // double click, a held Enter) all wait for the one launch; none closes the window before it has
  // answered, so a launch that fails still leaves the window and its reason.
  let launch: Promise<boolean> | null = null;
  const launchOnce = (): Promise<boolean> =>
    (launch ??= bridge.launch().then(
      () => true,
      (reason: unknown) => {
        launch = null;
        log('setup_launch failed', reason);
        dispatch({ type: 'launchFailed', error: text('setup.errors.launchHint') });
        return false;
      },
    ));

  // One folder dialog at a time, and only the newest free-space question is answered: a slow
  // answer for a folder left behind never overwrites the newer folder's.
  let picking = false;
  let freeSpaceAsked = 0;
  const measureFreeSpace = async (dir: string, onFreeMb: (freeMb: number | null) => void) => {
    const asked = ++freeSpaceAsked;
    const freeMb = await bridge.freeSpace(dir).catch(() => null);
    if (asked === freeSpaceAsked) onFreeMb(typeof freeMb === 'number' ? freeMb : null);
  };

  return {
    async install(choices: FormChoices): Promise<void> {
      dispatch({ type: 'installStarted', fresh: !kind.existing });
      try {
        await bridge.install(installOptions(choices, kind));
      } catch (reason) {
        dispatch({ type: 'installRefused', error: text(installErrorKey(reason)) });
      }
    },

    /**
     * After a finished run: start the launcher, then close the window once it had time to show. A
     * launch that fails shows the done card's buttons with the reason, as the button's own does.
     */
    async autoLaunch(wait: (ms: number) => Promise<void>): Promise<void> {
      if (!(await launchOnce())) return;
      await wait(AUTO_CLOSE_DELAY_MS);
      await closeWindow();
    },

    async launchAndClose(): Promise<void> {
      if (!(await launchOnce())) return;
      await closeWindow();
    },

    async retry(): Promise<void> {
      await bridge.reset().then(ignore, ignore);
      dispatch({ type: 'retried' });
    },

    /**
     * Hands the job to the classic installer. Resolves with null once the host has it, or with the
     * refusal in the page's words: a run under way (busy), or an installer that could not be
     * written or started.
     */
    fallback: (): Promise<string | null> =>
      bridge.fallback().then(
        () => null,
        (reason: unknown) => {
          log('setup_fallback refused', reason);
          return text(fallbackErrorKey(reason));
        },
      ),
    close: closeWindow,

    /**
     * Answers the new folder and, once the host has measured it, its free space. A picked folder
     * that cannot take the installation is refused as a typed one would be: the form says why.
     */
    async pickFolder(current: string, onFolder: (dir: string) => void, onFreeMb: (freeMb: number | null) => void) {
      if (picking) return;
      picking = true;
      let answer: string | null;
      try {
        answer = await bridge.pickDir(current);
      } catch (reason) {
        if (screen() === 'welcome') dispatch({ type: 'installRefused', error: text(installErrorKey(reason)) });
        return;
      } finally {
        picking = false;
      }
      if (screen() !== 'welcome') return;
      const dir = pickedFolder(answer);
      if (dir === null) return;
      onFolder(dir);
      await measureFreeSpace(dir, onFreeMb);
    },

    /** Measures the folder's drive again (the window got the focus back: space may have been freed). */
    measureFreeSpace,
  };
}

export type FlowActions = ReturnType<typeof createFlowActions>;
