import { describe, expect, it } from 'vitest';
import { wrappedStop } from './tabCycle';

const stops = ['a', 'b', 'c'].map((id) => Object.assign(document.createElement('button'), { id }));

describe('wrappedStop', () => {
  it.each([
    ['Tab on the last goes to the first', 'c', false, 'a'],
    ['Shift+Tab on the first goes to the last', 'a', true, 'c'],
    ['Tab in the middle is the browser’s own', 'b', false, null],
    ['Shift+Tab on the last is the browser’s own', 'c', true, null],
    ['from outside the stops (the body) the browser decides', null, false, null],
  ])('%s', (_, from, backwards, to) => {
    const active = stops.find((stop) => stop.id === from) ?? null;
    expect(wrappedStop(stops, active, backwards)?.id ?? null).toBe(to);
  });

  it('has nowhere to go without stops', () => expect(wrappedStop([], null, false)).toBeNull());
});
