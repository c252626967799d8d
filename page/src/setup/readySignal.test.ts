import { describe, expect, it, vi } from 'vitest';
import { once } from './readySignal';

describe('once', () => {
  it('sends once for any number of callers, and a refusal settles it all the same', async () => {
    const send = vi.fn(() => Promise.reject(new Error('no window')));
    const signal = once(send);
    await expect(Promise.all([signal(), signal()])).resolves.toEqual([undefined, undefined]);
    await signal();
    expect(send).toHaveBeenCalledOnce();
  });
});
