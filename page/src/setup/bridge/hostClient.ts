import type { SetupShell } from './shellObject';
import { subscribeEvent } from './subscribeEvent';
import {
  finishedChannel,
  progressChannel,
  type FinishedEvent,
  type ProgressEvent,
  type SetupBridge,
  type SetupInfo,
} from './records';

/** The bridge inside the setup: every operation is one host command, answers passed on unchanged. */
export function createHostClient(shell: SetupShell): SetupBridge {
  const call = (cmd: string, args: Record<string, unknown> = {}) => shell.invoke(cmd, args);

  return {
    native: true,
    info: () => call('setup_info') as Promise<SetupInfo>,
    ready: () => call('setup_ready'),
    freeSpace: (dir) => call('setup_free_space', { dir }) as Promise<number | null>,
    pickDir: (current) => call('setup_pick_dir', { current }) as Promise<string | null>,
    install: (options) => call('setup_install', { options }),
    reset: () => call('setup_reset'),
    launch: () => call('setup_launch'),
    fallback: () => call('setup_fallback'),
    window: (action) => call('setup_window', { action }),
    exit: (code) => call('setup_exit', { code }),
    pageFailed: (message, stack) => call('setup_page_failed', { message, stack }),
    onProgress: (handler) => subscribeEvent<ProgressEvent>(shell, progressChannel, handler),
    onFinished: (handler) => subscribeEvent<FinishedEvent>(shell, finishedChannel, handler),
  };
}
