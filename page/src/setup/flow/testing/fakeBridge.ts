import { act } from '@testing-library/react';
import { vi } from 'vitest';
import type { FinishedEvent, ProgressEvent, SetupBridge, SetupInfo } from '../../bridge/records';

export const freshInfo: SetupInfo = {
  mode: 'install',
  version: '0.5.0',
  product: 'NyxolLauncher',
  language: 'en',
  defaultDir: 'C:\\Users\\Player\\AppData\\Local\\NyxolLauncher',
  existing: null,
  launcherRunning: false,
  requiredMb: 40,
  freeMb: 118400,
  hasPayload: true,
  running: false,
  installDir: null,
  finished: null,
};

/** A host that answers every command at once with success and sends events only when told. */
export function fakeHost() {
  const progress = new Set<(event: ProgressEvent) => void>();
  const finished = new Set<(event: FinishedEvent) => void>();
  const answer = () => vi.fn<(...args: unknown[]) => Promise<unknown>>(() => Promise.resolve(null));
  const bridge = {
    native: true,
    info: vi.fn(() => Promise.resolve(freshInfo)),
    ready: answer(),
    freeSpace: vi.fn<(dir: string) => Promise<number | null>>(() => Promise.resolve(118400)),
    pickDir: vi.fn<(current: string) => Promise<string | null>>(() => Promise.resolve(null)),
    install: answer(),
    reset: answer(),
    launch: answer(),
    fallback: answer(),
    window: answer(),
    exit: answer(),
    pageFailed: answer(),
    onProgress(handler: (event: ProgressEvent) => void) {
      progress.add(handler);
      return () => void progress.delete(handler);
    },
    onFinished(handler: (event: FinishedEvent) => void) {
      finished.add(handler);
      return () => void finished.delete(handler);
    },
  } satisfies SetupBridge;
  return {
    bridge,
    listeners: () => ({ progress: progress.size, finished: finished.size }),
    progress: (event: ProgressEvent) => act(() => progress.forEach((handler) => handler(event))),
    finish: (event: Omit<FinishedEvent, 'dir'>) =>
      act(() => finished.forEach((handler) => handler({ ...event, dir: freshInfo.defaultDir }))),
  };
}

export type FakeHost = ReturnType<typeof fakeHost>;
