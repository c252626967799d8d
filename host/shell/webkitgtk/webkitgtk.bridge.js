// The shell's page-side object, injected before any page script runs. It is the page's whole
// contract with the host: invoke a command, listen to a channel, the drag-region mark, and a mark
// on the root where the view draws no backdrop blur. Everything crossing over is a JSON text:
// replies and events are parsed here as data.
(() => {
  'use strict';
  if (window.__SETUP_SHELL__ || !window.webkit || !window.webkit.messageHandlers) return;
  // Taken now, before any page script could replace them.
  const calls = window.webkit.messageHandlers.nyxolShell;
  const drags = window.webkit.messageHandlers.nyxolShellDrag;
  const parse = JSON.parse;
  const channels = (__BRIDGE_CHANNELS__)(window.queueMicrotask.bind(window));

  function invoke(cmd, args) {
    const { message, refusal } = channels.call(cmd, args);
    if (refusal) return Promise.reject(refusal);
    return calls.postMessage(message).then((text) => {
      const reply = parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  }

  // Events arrive as JSON texts.
  const deliver = (text) => channels.deliver(parse(text));

  const fixed = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  const listen = channels.listen;
  Object.defineProperty(window, '__SETUP_SHELL__', fixed(Object.freeze({ invoke, listen })));
  Object.defineProperty(window, '__SETUP_SHELL_DELIVER__', fixed(deliver));

  // Where the view draws no backdrop blur (the shell knows, the page cannot: the property still
  // counts as supported), the page's glass takes the tint it has where blur is unsupported.
  if (!__DRAWS_BACKDROP_BLUR__) document.documentElement.setAttribute('data-qo-no-backdrop-blur', '');

  // A left press on an element that itself carries the mark moves the window, once the pointer
  // goes on with the button still held; its children and the controls inside it never do. A
  // quick click (press and release within a few milliseconds) moves nothing: a move the window
  // manager starts after the release leaves the window glued to the pointer.
  const dragThreshold = 3;
  let press = null;
  window.addEventListener(
    'mousedown',
    (event) => {
      const target = event.target;
      if (event.button === 0 && target instanceof Element && target.hasAttribute('data-drag-region')) {
        event.preventDefault();
        press = { x: event.screenX, y: event.screenY };
      }
    },
    true,
  );
  window.addEventListener(
    'mousemove',
    (event) => {
      if (!press) return;
      if ((event.buttons & 1) === 0) {
        press = null;
        return;
      }
      if (Math.max(Math.abs(event.screenX - press.x), Math.abs(event.screenY - press.y)) < dragThreshold) return;
      press = null;
      drags.postMessage('');
    },
    true,
  );
  const release = () => {
    press = null;
  };
  window.addEventListener('mouseup', release, true);
  window.addEventListener('blur', release);
})();
