import { describe, expect, it } from 'vitest';
import { missingShellReason } from './missingShellClient';
import { chooseBridge } from './setupBridge';
import type { SetupShell } from './shellObject';

const shell: SetupShell = {
  invoke: () => Promise.resolve('from the host'),
  listen: () => Promise.resolve(() => undefined),
};

describe('the bridge the page talks to', () => {
  it('is the host client wherever the shell object is there', async () => {
    for (const served of [true, false]) {
      const bridge = chooseBridge(shell, served);
      expect(bridge.native).toBe(true);
      await expect(bridge.info()).resolves.toBe('from the host');
    }
  });

  it('is the preview in a plain browser', async () => {
    const bridge = chooseBridge(undefined, false);
    expect(bridge.native).toBe(false);
    await expect(bridge.pickDir('C:\\x')).resolves.toMatch(/NyxolLauncher$/);
  });

  // Never a simulated install that "succeeds", nor a picker answering a made-up folder.
  it('fails every command on the setup page whose shell object is missing', async () => {
    const bridge = chooseBridge(undefined, true);
    expect(bridge.native).toBe(true);
    const calls = [
      bridge.info(),
      bridge.install({ dir: 'C:\\x', desktopShortcut: true, startMenuShortcut: true, language: 'en', launchAfter: false }),
      bridge.pickDir('C:\\x'),
      bridge.launch(),
      bridge.fallback(),
    ];
    for (const call of calls) await expect(call).rejects.toThrow(missingShellReason);
  });
});
