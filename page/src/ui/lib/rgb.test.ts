import { describe, expect, it } from 'vitest';
import { parseHex } from './rgb';

describe('parseHex', () => {
  it('refuses text that is not a #rrggbb colour', () => {
    expect(() => parseHex('rgb(1 2 3)')).toThrow('not a #rrggbb colour');
  });
});
