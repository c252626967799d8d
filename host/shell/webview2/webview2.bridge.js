// The shell's page-side object, injected before any page script runs. It is the page's whole
// contract with the host: invoke a command, listen to a channel, and the drag-region mark.
// Calls go out as JSON texts; replies and events come back as JSON data, never as script.
(() => {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (window.__SETUP_SHELL__ || !webview) return;
  // Taken now, before any page script could replace them.
  const post = webview.postMessage.bind(webview);
  const stringify = JSON.stringify;
  const nativeDrag = __NATIVE_DRAG__;
  const later = window.queueMicrotask.bind(window);
  const pending = new Map();
  const listeners = new Map();
  // Events of a channel that nobody has listened to yet, kept for its first listener: a page
  // subscribes after its start-up calls, and a short run may have ended by then.
  const backlog = new Map();
  let nextId = 1;

  function invoke(cmd, args) {
    const id = nextId++;
    let message;
    try {
      message = stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(`command ${cmd}: its arguments cannot be sent (${error})`);
    }
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      post(message);
    });
  }

  function listen(channel, handler) {
    const key = String(channel);
    if (!listeners.has(key)) listeners.set(key, new Set());
    // One entry per call, so that the same handler listening twice is heard twice.
    const entry = { handler };
    listeners.get(key).add(entry);
    const waiting = backlog.get(key);
    if (waiting) {
      backlog.delete(key);
      // After listen() has returned, in the order they were sent.
      later(() => waiting.forEach((payload) => dispatch(key, payload)));
    }
    return Promise.resolve(() => {
      const set = listeners.get(key);
      if (set) set.delete(entry);
    });
  }

  function deliver(message) {
    const key = message.event;
    if (listeners.has(key)) {
      dispatch(key, message.payload);
    } else {
      if (!backlog.has(key)) backlog.set(key, []);
      backlog.get(key).push(message.payload);
    }
  }

  function dispatch(key, payload) {
    for (const entry of [...listeners.get(key)]) {
      try {
        entry.handler(payload);
      } catch (error) {
        // One failing listener must not keep the event from the others.
        setTimeout(() => {
          throw error;
        });
      }
    }
  }

  webview.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object') return;
    if ('event' in message) {
      deliver(message);
      return;
    }
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if (message.ok) call.resolve(message.value);
    else call.reject(message.error);
  });

  const fixed = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__SETUP_SHELL__', fixed(Object.freeze({ invoke, listen })));

  if (nativeDrag) {
    // The runtime treats these as the window's caption. Only the marked element itself moves the
    // window: what is inside it, unless marked too, does not. A constructed sheet, since the
    // page's policy admits no injected <style> element.
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(
      '[data-drag-region]{app-region:drag}' +
        '[data-drag-region] :not([data-drag-region]){app-region:no-drag}',
    );
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    return;
  }
  // A left press on an element that itself carries the mark moves the window; its children and
  // the controls inside it never do.
  window.addEventListener(
    'mousedown',
    (event) => {
      const target = event.target;
      if (event.button === 0 && target instanceof Element && target.hasAttribute('data-drag-region')) {
        event.preventDefault();
        post('drag');
      }
    },
    true,
  );
})();
