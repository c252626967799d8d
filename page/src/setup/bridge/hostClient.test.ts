import { describe, expect, it, vi } from 'vitest';
import { createHostClient } from './hostClient';
import type { SetupBridge } from './records';
import type { SetupShell } from './shellObject';

function fakeShell() {
  const listeners: { channel: string; handler: (payload: unknown) => void; confirm: () => void }[] = [];
  const unlistened: string[] = [];
  const shell: SetupShell = {
    invoke: vi.fn(() => Promise.resolve('answer')),
    listen: (channel, handler) =>
      new Promise((resolve) => {
        listeners.push({ channel, handler, confirm: () => resolve(() => unlistened.push(channel)) });
      }),
  };
  return { shell, listeners, unlistened };
}

const options = { dir: 'C:\\Games', desktopShortcut: true, startMenuShortcut: false, language: 'ru', launchAfter: true };

describe('host client commands', () => {
  it.each<[string, (bridge: SetupBridge) => Promise<unknown>, string, Record<string, unknown>]>([
    ['info', (b) => b.info(), 'setup_info', {}],
    ['ready', (b) => b.ready(), 'setup_ready', {}],
    ['freeSpace', (b) => b.freeSpace('D:\\'), 'setup_free_space', { dir: 'D:\\' }],
    ['pickDir', (b) => b.pickDir('C:\\Old'), 'setup_pick_dir', { current: 'C:\\Old' }],
    ['install', (b) => b.install(options), 'setup_install', { options }],
    ['reset', (b) => b.reset(), 'setup_reset', {}],
    ['launch', (b) => b.launch(), 'setup_launch', {}],
    ['fallback', (b) => b.fallback(), 'setup_fallback', {}],
    ['window', (b) => b.window('minimize'), 'setup_window', { action: 'minimize' }],
    ['exit', (b) => b.exit(3), 'setup_exit', { code: 3 }],
    ['pageFailed', (b) => b.pageFailed('TypeError: x', 'at Tour'), 'setup_page_failed', { message: 'TypeError: x', stack: 'at Tour' }],
  ])('%s sends %s with its named arguments and hands the answer back', async (_, call, cmd, args) => {
    const { shell } = fakeShell();
    const bridge = createHostClient(shell);
    await expect(call(bridge)).resolves.toBe('answer');
    expect(shell.invoke).toHaveBeenCalledExactlyOnceWith(cmd, args);
  });

  it('passes a host rejection to the caller unchanged', async () => {
    const { shell } = fakeShell();
    vi.mocked(shell.invoke).mockRejectedValueOnce('busy');
    await expect(createHostClient(shell).install(options)).rejects.toBe('busy');
  });
});

describe('event subscriptions', () => {
  it('hands each delivery payload to the handler of its channel', async () => {
    const { shell, listeners } = fakeShell();
    const bridge = createHostClient(shell);
    const progress = vi.fn();
    const finished = vi.fn();
    bridge.onProgress(progress);
    bridge.onFinished(finished);
    expect(listeners.map((l) => l.channel)).toEqual(['setup://progress', 'setup://finished']);
    listeners[0]!.handler({ phase: 'copying', progress: 0.5 });
    listeners[1]!.handler({ ok: true, code: 0, dir: 'C:\\x' });
    expect(progress).toHaveBeenCalledExactlyOnceWith({ phase: 'copying', progress: 0.5 });
    expect(finished).toHaveBeenCalledExactlyOnceWith({ ok: true, code: 0, dir: 'C:\\x' });
  });

  it('given an unsubscribe before the shell confirmed, when it confirms, then it unlistens at once', async () => {
    const { shell, listeners, unlistened } = fakeShell();
    const stop = createHostClient(shell).onProgress(() => {});
    stop();
    expect(unlistened).toEqual([]);
    listeners[0]!.confirm();
    await Promise.resolve();
    await Promise.resolve();
    expect(unlistened).toEqual(['setup://progress']);
  });

  it('given subscribe, unsubscribe and subscribe again, then one listening stays alive', async () => {
    const { shell, listeners, unlistened } = fakeShell();
    const bridge = createHostClient(shell);
    bridge.onFinished(() => {})();
    bridge.onFinished(() => {});
    for (const listener of listeners) listener.confirm();
    await vi.waitFor(() => expect(unlistened).toEqual(['setup://finished']));
    expect(listeners).toHaveLength(2);
  });

  it('given a listening the shell refuses, then nothing is left unhandled and unsubscribing is harmless', async () => {
    const shell: SetupShell = { invoke: vi.fn(), listen: () => Promise.reject(new Error('no such channel')) };
    const stop = createHostClient(shell).onProgress(() => {});
    // An unhandled rejection here fails the run.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(() => stop()).not.toThrow();
  });

  it('given a confirmed listening, when unsubscribed, then it unlistens once', async () => {
    const { shell, listeners, unlistened } = fakeShell();
    const stop = createHostClient(shell).onFinished(() => {});
    listeners[0]!.confirm();
    await Promise.resolve();
    await Promise.resolve();
    stop();
    stop();
    expect(unlistened).toEqual(['setup://finished']);
  });
});
