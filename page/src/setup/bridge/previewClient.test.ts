import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPreviewClient, previewFolder } from './previewClient';
import type { FinishedEvent, ProgressEvent } from './records';

describe('preview facts', () => {
  it.each([
    ['', 'install', null, false],
    ['#existing', 'install', '0.2.0', false],
    ['#existing+running', 'install', '0.2.0', true],
    ['#/update', 'update', '0.2.0', false],
    ['#/update+fail', 'update', '0.2.0', false],
    ['#running/update', 'install', null, true],
  ])('given the hash "%s", info reports mode %s, existing %s, running %s', async (hash, mode, existing, running) => {
    const info = await createPreviewClient(() => hash).info();
    expect(info.mode).toBe(mode);
    expect(info.existing?.version ?? null).toBe(existing);
    expect(info.existing?.dir ?? previewFolder).toBe(previewFolder);
    expect(info.launcherRunning).toBe(running);
    expect(info).toMatchObject({ version: '0.5.0', language: 'uz', requiredMb: 40, freeMb: 118400, hasPayload: true, finished: null });
  });

  it('answers a fixed folder and free space without asking anything', async () => {
    const client = createPreviewClient(() => '');
    expect(await client.pickDir('C:\\Games')).toBe('D:\\O‘yinlar\\NyxolLauncher');
    expect(await client.freeSpace('E:\\')).toBe(118400);
  });
});

describe('simulated installation', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function record(hash: string) {
    let currentHash = hash;
    const client = createPreviewClient(() => currentHash);
    const log: { at: number; event: ProgressEvent | FinishedEvent }[] = [];
    const start = Date.now();
    client.onProgress((event) => log.push({ at: Date.now() - start, event }));
    client.onFinished((event) => log.push({ at: Date.now() - start, event }));
    return { client, log, setHash: (next: string) => (currentHash = next) };
  }

  it('sends preparing before install answers, twenty copying steps, finishing, then success at 3100 ms', async () => {
    const { client, log } = record('');
    const answer = client.install({ dir: 'C:\\x', desktopShortcut: true, startMenuShortcut: true, language: 'uz', launchAfter: true });
    expect(log).toEqual([{ at: 0, event: { phase: 'preparing', progress: null } }]);
    await answer;
    await vi.advanceTimersByTimeAsync(3100);

    const copying = log.filter(({ event }) => 'phase' in event && event.phase === 'copying');
    expect(copying.map(({ event }) => (event as ProgressEvent).progress)).toEqual(
      Array.from({ length: 20 }, (_, i) => (i + 1) / 20),
    );
    expect(copying.map(({ at }) => at)).toEqual(Array.from({ length: 20 }, (_, i) => 500 + i * 110));
    expect(log.at(-2)).toEqual({ at: 2700, event: { phase: 'finishing', progress: 1 } });
    expect(log.at(-1)).toEqual({ at: 3100, event: { ok: true, code: 0, dir: previewFolder } });
  });

  it('steps every 1400 ms with "slow", ending at 28 900 ms', async () => {
    const { client, log } = record('#slow');
    void client.simulateInstall();
    await vi.advanceTimersByTimeAsync(28_899);
    expect(log.some(({ event }) => 'ok' in event)).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(log.at(-1)).toEqual({ at: 28_900, event: { ok: true, code: 0, dir: previewFolder } });
  });

  it('reads "fail" at the end of the run, so a switch set while it runs still fails it', async () => {
    const { client, log, setHash } = record('#/update');
    void client.simulateInstall();
    await vi.advanceTimersByTimeAsync(1000);
    setHash('#/update+fail');
    await vi.advanceTimersByTimeAsync(2100);
    expect(log.at(-1)).toEqual({ at: 3100, event: { ok: false, code: 2, dir: previewFolder } });
  });

  it('calls handlers in the order they were added and stops calling an unsubscribed one', async () => {
    const client = createPreviewClient(() => '');
    const calls: string[] = [];
    client.onFinished(() => calls.push('first'));
    const stop = client.onFinished(() => calls.push('second'));
    client.onFinished(() => calls.push('third'));
    stop();
    void client.simulateInstall();
    await vi.advanceTimersByTimeAsync(3100);
    expect(calls).toEqual(['first', 'third']);
  });

  it('sends nothing more once a run is called off, so a remount plays one run', async () => {
    const { client, log } = record('');
    const first = new AbortController();
    void client.simulateInstall(first.signal);
    await vi.advanceTimersByTimeAsync(600);
    first.abort();
    const sentBefore = log.length;
    void client.simulateInstall();
    await vi.advanceTimersByTimeAsync(5000);
    const finished = log.filter(({ event }) => 'ok' in event);
    expect(finished).toHaveLength(1);
    expect(log.length - sentBefore).toBe(23);
  });
});
