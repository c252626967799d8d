import { describe, expect, it } from 'vitest';
import { isControl, navigateTo, tourKeyAction } from './navigation';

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
    [{ key: ' ', code: 'Space' }, false, 'togglePause'],
    [{ key: ' ', code: 'Space' }, true, null],
    [{ key: 'ArrowRight' }, true, 'next'],
    [{ key: 'ArrowLeft' }, false, 'previous'],
    [{ key: 'm', code: 'KeyM' }, false, 'toggleMute'],
    [{ key: 'M', code: 'KeyM' }, true, 'toggleMute'],
    // The same key on a Russian layout.
    [{ key: 'ь', code: 'KeyM' }, false, 'toggleMute'],
    [{ key: 'Escape' }, true, 'close'],
    [{ key: 'Enter' }, false, null],
    [{ key: 'n', code: 'KeyN' }, false, null],
  ])('%j with focus on a control %s does %s', (press, onControl, action) => {
    expect(tourKeyAction(press, onControl)).toBe(action);
  });

  it.each([
    ['Escape a tooltip already handled', { key: 'Escape', defaultPrevented: true }],
    ['Ctrl+ArrowRight', { key: 'ArrowRight', ctrlKey: true }],
    ['Alt+ArrowLeft', { key: 'ArrowLeft', altKey: true }],
    ['Meta+m', { key: 'm', code: 'KeyM', metaKey: true }],
    ['Ctrl+Space', { key: ' ', ctrlKey: true }],
    ['a held arrow, past its first press', { key: 'ArrowRight', repeat: true }],
    ['a held Space, past its first press', { key: ' ', code: 'Space', repeat: true }],
    ['a held M', { key: 'm', code: 'KeyM', repeat: true }],
  ])('%s is not the tour\'s', (_case, press) => {
    expect(tourKeyAction(press, false)).toBeNull();
  });

  describe('which focus keeps Space for itself', () => {
    document.body.innerHTML = `
      <section>
        <div id="stage"><div class="controls"><button id="pause"><svg id="icon"></svg></button></div></div>
        <footer><button id="skip"><span id="label">Skip</span></button><a id="link" href="#">x</a><p id="text">t</p></footer>
      </section>`;
    it.each([
      ['the skip button', 'skip', true],
      ['a span inside the skip button', 'label', true],
      ['a link in the bar', 'link', true],
      ['a stage control', 'pause', true],
      ['the icon inside a stage control', 'icon', true],
      ['plain text', 'text', false],
      ['nothing', 'none', false],
    ])('%s: %s', (_case, id, control) => {
      expect(isControl(document.getElementById(id))).toBe(control);
    });
  });
});
