import { describe, expect, it } from 'vitest';
import { isControlOutsideStage, navigateTo, tourKeyAction } from './navigation';

describe('navigation', () => {
  it.each([
    ['previous on the first scene restarts it', -1, { kind: 'seek', elapsed: 0 }],
    ['a segment shows its scene from the start', 3, { kind: 'seek', elapsed: 16800 }],
    ['next on the sixth scene goes to the last', 6, { kind: 'seek', elapsed: 33600 }],
    ['next past the last scene closes', 7, { kind: 'close' }],
  ])('%s', (_case, scene, expected) => {
    expect(navigateTo(scene)).toEqual(expected);
  });
});

describe('keys', () => {
  it.each([
    [' ', false, 'togglePause'],
    [' ', true, null],
    ['ArrowRight', true, 'next'],
    ['ArrowLeft', false, 'previous'],
    ['m', false, 'toggleMute'],
    ['M', true, 'toggleMute'],
    ['Escape', true, 'close'],
    ['Enter', false, null],
    ['n', false, null],
  ])('%j with focus on an outside control %s does %s', (key, outside, action) => {
    expect(tourKeyAction({ key }, outside)).toBe(action);
  });

  it.each([
    ['Escape a tooltip already handled', { key: 'Escape', defaultPrevented: true }],
    ['Ctrl+ArrowRight', { key: 'ArrowRight', ctrlKey: true }],
    ['Alt+ArrowLeft', { key: 'ArrowLeft', altKey: true }],
    ['Meta+m', { key: 'm', metaKey: true }],
    ['Ctrl+Space', { key: ' ', ctrlKey: true }],
  ])('%s is not the tour\'s', (_case, press) => {
    expect(tourKeyAction(press, false)).toBeNull();
  });

  describe('which focus keeps Space for itself', () => {
    document.body.innerHTML = `
      <section>
        <div id="stage"><div class="controls"><button id="pause"><svg id="icon"></svg></button></div></div>
        <footer><button id="skip"><span id="label">Skip</span></button><a id="link" href="#">x</a><p id="text">t</p></footer>
      </section>`;
    const stage = document.getElementById('stage');
    it.each([
      ['the skip button', 'skip', true],
      ['a span inside the skip button', 'label', true],
      ['a link in the bar', 'link', true],
      ['a stage control', 'pause', false],
      ['the icon inside a stage control', 'icon', false],
      ['plain text', 'text', false],
      ['nothing', 'none', false],
    ])('%s: %s', (_case, id, outside) => {
      expect(isControlOutsideStage(document.getElementById(id), stage)).toBe(outside);
    });
  });
});
