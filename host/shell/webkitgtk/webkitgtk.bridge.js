// The shell's page-side object, injected before any page script runs. It is the page's whole
// contract with the host: invoke a command, listen to a channel, and the drag-region mark.
// Everything crossing over is a JSON text: replies and events are parsed here as data.
(() => {
  'use strict';
  if (window.__SETUP_SHELL__ || !window.webkit || !window.webkit.messageHandlers) return;
  // Taken now, before any page script could replace them.
  const calls = window.webkit.messageHandlers.nyxolShell;
  const drags = window.webkit.messageHandlers.nyxolShellDrag;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const later = window.queueMicrotask.bind(window);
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
    return calls.postMessage(message).then((text) => {
      const reply = parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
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

  function deliver(text) {
    const message = parse(text);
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

  const fixed = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__SETUP_SHELL__', fixed(Object.freeze({ invoke, listen })));
  Object.defineProperty(window, '__SETUP_SHELL_DELIVER__', fixed(deliver));

  // A left press on an element that itself carries the mark moves the window; its children and
  // the controls inside it never do.
  window.addEventListener(
    'mousedown',
    (event) => {
      const target = event.target;
      if (event.button === 0 && target instanceof Element && target.hasAttribute('data-drag-region')) {
        event.preventDefault();
        drags.postMessage('');
      }
    },
    true,
  );
})();
