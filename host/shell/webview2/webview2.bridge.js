// The shell's page-side object, injected before any page script runs. It is the page's whole
// contract with the host: invoke a command, listen to a channel, and the drag-region mark.
// Calls go out as JSON texts; replies and events come back as JSON data, never as script.
(() => {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (window.__SETUP_SHELL__ || !webview) return;
  // Taken now, before any page script could replace them.
  const post = webview.postMessage.bind(webview);
  const nativeDrag = __NATIVE_DRAG__;
  const channels = (__BRIDGE_CHANNELS__)(window.queueMicrotask.bind(window));
  const pending = new Map();

  function invoke(cmd, args) {
    const { id, message, refusal } = channels.call(cmd, args);
    if (refusal) return Promise.reject(refusal);
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      post(message);
    });
  }

  webview.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object') return;
    if ('event' in message) {
      channels.deliver(message);
      return;
    }
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if (message.ok) call.resolve(message.value);
    else call.reject(message.error);
  });

  // Messages the host posted before this point may have been lost with the document before:
  // the host sends this document's events from the moment it hears that the listener is there.
  post('listening');

  const fixed = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  const listen = channels.listen;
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
