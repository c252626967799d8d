import '@testing-library/jest-dom/vitest';

// jsdom measures nothing; the floating tooltip asks for a ResizeObserver all the same.
if (!('ResizeObserver' in globalThis)) {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}

// The page loads its screens as a script of their own after its first frame; the views under
// test find them loaded, as they are by the time anything can reach them.
await import('./setup/loadLaterParts').then(({ loadLaterParts }) => loadLaterParts());

// The page's voice outlives every view, as it does in the page: each test starts with a silent
// one, and queries for what is shown pass over what is only heard (read with `heard()`).
const { configure } = await import('@testing-library/dom');
configure({ defaultIgnore: 'script, style, #setup-voice' });
const { afterEach } = await import('vitest');
const { resetPageVoice } = await import('./setup/status/pageVoice');
afterEach(resetPageVoice);
