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
