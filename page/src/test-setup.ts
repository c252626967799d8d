import '@testing-library/jest-dom/vitest';

// jsdom measures nothing; the floating tooltip asks for a ResizeObserver all the same.
if (!('ResizeObserver' in globalThis)) {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}
