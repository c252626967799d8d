import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProgressEvent } from '../bridge/records';
import { previewInfo } from '../bridge/previewClient';
import { setupBridge } from '../bridge/setupBridge';
import { initTranslations } from '../i18n/translations';
import { heard } from '../status/pageVoice';
import { UpdateView } from './UpdateView';

// Outside the setup the page talks to the preview client, which plays the update's run itself.

beforeAll(() => initTranslations('en'));
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  window.location.hash = '';
});

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function renderUpdate(hash: string, finished = previewInfo(hash).finished) {
  window.location.hash = hash;
  const sent: ProgressEvent[] = [];
  const stop = setupBridge.onProgress((event) => sent.push(event));
  const view = render(
    <StrictMode>
      <UpdateView info={{ ...previewInfo(hash), finished }} />
    </StrictMode>,
  );
  return { ...view, sent, stop };
}

describe('UpdateView', () => {
  it('plays one run under strict mode and ends on the restart line', async () => {
    const { sent, stop } = renderUpdate('#/update');
    expect(screen.getByText('Updating NyxolLauncher')).toBeInTheDocument();
    expect(screen.getByText('0.2.0 → 0.5.0')).toBeInTheDocument();
    await advance(1000);
    expect(screen.getByText('Copying files…')).toBeInTheDocument();
    await advance(2100);
    stop();
    expect(sent).toHaveLength(22);
    expect(screen.getByText('Done')).toBeInTheDocument();
    expect(screen.getByText('The launcher is opening again…')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('a failed run shows the code and closes the setup with it', async () => {
    const exit = vi.spyOn(setupBridge, 'exit');
    renderUpdate('#/update+fail').stop();
    await advance(3100);
    expect(screen.getByText('The update failed')).toBeInTheDocument();
    expect(screen.getByText(/stopped with code 2/)).toBeInTheDocument();
    // Said once, in the page's voice.
    expect(heard()).toMatch(/^The update failed\. The installer stopped with code 2/);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(exit).toHaveBeenCalledWith(2);
  });

  it('a run that ended before the page was ready shows its result at once, and a later event changes nothing', async () => {
    renderUpdate('#/update+fail', { ok: true, code: 0, dir: 'C:\\x' }).stop();
    expect(screen.getByText('Done')).toBeInTheDocument();
    await advance(3100);
    expect(screen.getByText('Done')).toBeInTheDocument();
  });

  it('the card, its row and its text column move the window', () => {
    const { container } = renderUpdate('#/update');
    const card = container.querySelector('.setup-update')!;
    expect(card).toHaveAttribute('data-drag-region');
    expect(card.querySelectorAll('[data-drag-region]')).toHaveLength(2);
  });
});
