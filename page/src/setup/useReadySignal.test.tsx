import { render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useReadySignal } from './useReadySignal';

function Page({ send }: { send: () => Promise<unknown> }) {
  useReadySignal(send);
  return null;
}

describe('ready signal', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] }));
  afterEach(() => vi.useRealTimers());

  it('goes out once, in the second frame, under strict mode', () => {
    const send = vi.fn(() => Promise.resolve(null));
    render(
      <StrictMode>
        <Page send={send} />
      </StrictMode>,
    );
    vi.advanceTimersToNextFrame();
    expect(send).not.toHaveBeenCalled();
    vi.advanceTimersToNextFrame();
    expect(send).toHaveBeenCalledOnce();
    vi.advanceTimersToNextFrame();
    expect(send).toHaveBeenCalledOnce();
  });

  it('is not sent when the page goes before its first frame, and a refusal changes nothing', async () => {
    const send = vi.fn(() => Promise.reject(new Error('no window')));
    const { unmount } = render(<Page send={send} />);
    unmount();
    vi.advanceTimersToNextFrame();
    vi.advanceTimersToNextFrame();
    expect(send).not.toHaveBeenCalled();

    render(<Page send={send} />);
    vi.advanceTimersToNextFrame();
    vi.advanceTimersToNextFrame();
    expect(send).toHaveBeenCalledOnce();
    await Promise.resolve();
  });
});
