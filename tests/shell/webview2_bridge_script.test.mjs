// The WebView2 shell's page-side object, run against a stand-in for the runtime's
// window.chrome.webview: calls matched to their answers, events to their listeners, and the two
// ways a drag region moves the window.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const scriptFile = new URL('../../host/shell/webview2/webview2.bridge.js', import.meta.url);
// The part every backend's script shares; the build puts it in place of its mark the same way.
const channelsFile = new URL('../../host/shell/bridge_channels.js', import.meta.url);

function loadBridge({ nativeDrag = false } = {}) {
  const source = readFileSync(scriptFile, 'utf8')
    .replace('__BRIDGE_CHANNELS__', () => readFileSync(channelsFile, 'utf8'))
    .replace('__NATIVE_DRAG__', String(nativeDrag));
  const posted = [];
  // The host's listeners at each time the bridge said that it listens (kept apart from the rest).
  const saidListening = [];
  const messageListeners = [];
  const windowListeners = new Map();
  const deferred = [];
  class Element {
    constructor(attributes = []) {
      this.attributes = new Set(attributes);
    }
    hasAttribute(name) {
      return this.attributes.has(name);
    }
  }
  class CSSStyleSheet {
    replaceSync(text) {
      this.text = text;
    }
  }
  const window = {
    chrome: {
      webview: {
        postMessage: (message) =>
          message === 'listening' ? saidListening.push(messageListeners.length) : posted.push(message),
        addEventListener: (type, listener) => type === 'message' && messageListeners.push(listener),
      },
    },
    addEventListener: (type, listener) => windowListeners.set(type, listener),
    queueMicrotask,
  };
  const document = { adoptedStyleSheets: [] };
  const context = vm.createContext({
    window, document, Element, CSSStyleSheet, JSON, Promise, Map, Set, Object, String,
    setTimeout: (callback) => deferred.push(callback),
  });
  vm.runInContext(source, context);
  return {
    shell: window.__SETUP_SHELL__,
    posted,
    saidListening,
    deferred,
    document,
    Element,
    receive: (data) => messageListeners.forEach((listener) => listener({ data })),
    press: (target, button = 0) => {
      const listener = windowListeners.get('mousedown');
      if (listener) listener({ target, button, preventDefault() {} });
    },
    hasPressListener: () => windowListeners.has('mousedown'),
  };
}

test('the bridge says once that it listens, with its listener in place', () => {
  // Events the host posted before then may have been lost with the document before.
  assert.deepEqual(loadBridge().saidListening, [1]);
});

test('a call goes out as JSON text and settles with the answer that carries its id', async () => {
  const bridge = loadBridge();
  const info = bridge.shell.invoke('setup_info');
  const install = bridge.shell.invoke('setup_install', { options: { dir: 'C:\\Games' } });
  assert.deepEqual(bridge.posted.map((text) => JSON.parse(text)), [
    { id: 1, cmd: 'setup_info', args: {} },
    { id: 2, cmd: 'setup_install', args: { options: { dir: 'C:\\Games' } } },
  ]);
  // Answers arrive in any order; one for a call that is not waiting changes nothing.
  bridge.receive({ id: 99, ok: true, value: 'stray' });
  bridge.receive({ id: 2, ok: false, error: 'busy' });
  bridge.receive({ id: 1, ok: true, value: { text: '</script>' } });
  await assert.rejects(install, (error) => error === 'busy');
  assert.deepEqual(await info, { text: '</script>' });
});

test('arguments that cannot be sent reject at once with a text naming the command', async () => {
  const bridge = loadBridge();
  await assert.rejects(bridge.shell.invoke('setup_exit', { code: 1n }), /^command setup_exit: /);
  assert.equal(bridge.posted.length, 0);
});

test('events reach every listener of their channel until it stops listening', async () => {
  const bridge = loadBridge();
  const heard = [];
  const stop = await bridge.shell.listen('setup://progress', (payload) => heard.push(['a', payload]));
  await bridge.shell.listen('setup://progress', () => {
    throw new Error('a failing listener');
  });
  await bridge.shell.listen('setup://progress', (payload) => heard.push(['b', payload]));
  await bridge.shell.listen('setup://finished', (payload) => heard.push(['finished', payload]));

  bridge.receive({ event: 'setup://progress', payload: { phase: 'copying', progress: 0.5 } });
  assert.deepEqual(heard, [
    ['a', { phase: 'copying', progress: 0.5 }],
    ['b', { phase: 'copying', progress: 0.5 }],
  ]);
  assert.equal(bridge.deferred.length, 1, 'the failure is reported apart from delivery');

  stop();
  bridge.receive({ event: 'setup://progress', payload: null });
  assert.deepEqual(heard.at(-1), ['b', null]);
  assert.equal(heard.length, 3);
});

test('events of a channel nobody listens to yet wait for its first listener, in order', async () => {
  const bridge = loadBridge();
  bridge.receive({ event: 'setup://progress', payload: { phase: 'copying', progress: 0.5 } });
  bridge.receive({ event: 'setup://finished', payload: { ok: false, code: 2 } });
  bridge.receive({ event: 'setup://progress', payload: { phase: 'finishing', progress: 1 } });

  const heard = [];
  await bridge.shell.listen('setup://progress', (payload) => heard.push(payload.phase));
  assert.deepEqual(heard, ['copying', 'finishing']);
  await bridge.shell.listen('setup://progress', (payload) => heard.push(payload.phase));
  assert.equal(heard.length, 2, 'a later listener does not hear the kept events again');
});

test('without caption regions, only a left press on a marked element itself asks for a move', () => {
  const bridge = loadBridge({ nativeDrag: false });
  const cases = [
    { what: 'marked element, left button', target: new bridge.Element(['data-drag-region']), button: 0, drags: true },
    { what: 'marked element, right button', target: new bridge.Element(['data-drag-region']), button: 2, drags: false },
    { what: 'a child without the mark', target: new bridge.Element([]), button: 0, drags: false },
    { what: 'not an element', target: { hasAttribute: () => true }, button: 0, drags: false },
  ];
  for (const c of cases) {
    bridge.posted.length = 0;
    bridge.press(c.target, c.button);
    assert.deepEqual(bridge.posted, c.drags ? ['drag'] : [], c.what);
  }
  assert.equal(bridge.document.adoptedStyleSheets.length, 0);
});

test('with caption regions, marked elements become the caption and their insides do not', () => {
  const bridge = loadBridge({ nativeDrag: true });
  assert.equal(bridge.hasPressListener(), false);
  const [sheet] = bridge.document.adoptedStyleSheets;
  assert.match(sheet.text, /\[data-drag-region\]\{app-region:drag\}/);
  assert.match(sheet.text, /\[data-drag-region\] :not\(\[data-drag-region\]\)\{app-region:no-drag\}/);
});
