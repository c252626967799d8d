import type { SetupBridge } from '../bridge/records';
import type { FlowEvent, Screen } from './flowState';
import { installErrorKey, installOptions, pickedFolder, type FormChoices, type InstallKind } from './facts';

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
  // One launcher per setup: the tour's own button and the end of the tour both ask for it.
  let launching = false;
  const launchOnce = async (): Promise<boolean | 'again'> => {
    if (launching) return 'again';
    launching = true;
    try {
      await bridge.launch();
      return true;
    } catch (reason) {
      launching = false;
      log('setup_launch failed', reason);
      dispatch({ type: 'launchFailed', error: text('setup.errors.launchHint') });
      return false;
    }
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
      if ((await launchOnce()) !== true) return;
      await wait(AUTO_CLOSE_DELAY_MS);
      await closeWindow();
    },

    async launchAndClose(): Promise<void> {
      if ((await launchOnce()) === false) return;
      await closeWindow();
    },

    async retry(): Promise<void> {
      await bridge.reset().then(ignore, ignore);
      dispatch({ type: 'retried' });
    },

    fallback: (): Promise<void> => bridge.fallback().then(ignore, ignore),
    close: closeWindow,

    /**
     * Answers the new folder and, once the host has measured it, its free space. A picked folder
     * that cannot take the installation is refused as a typed one would be: the form says why.
     */
    async pickFolder(current: string, onFolder: (dir: string) => void, onFreeMb: (freeMb: number | null) => void) {
      let answer: string | null;
      try {
        answer = await bridge.pickDir(current);
      } catch (reason) {
        if (screen() === 'welcome') dispatch({ type: 'installRefused', error: text(installErrorKey(reason)) });
        return;
      }
      if (screen() !== 'welcome') return;
      const dir = pickedFolder(answer);
      if (dir === null) return;
      onFolder(dir);
      const freeMb = await bridge.freeSpace(dir).catch(() => null);
      onFreeMb(typeof freeMb === 'number' ? freeMb : null);
    },
  };
}

export type FlowActions = ReturnType<typeof createFlowActions>;
