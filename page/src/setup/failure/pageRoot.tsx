import type { ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { missingShellReason } from '../bridge/missingShellClient';
import { FailureCard } from './FailureCard';
import { reportFailure } from './pageFailure';

// The page's one React root, and what replaces it when the page fails: the failure card alone.

let root: Root | undefined;
let mounted = false;
let failed = false;
// The host's language once known; before that, the system's as the browser tells it.
let language = typeof navigator === 'undefined' ? '' : navigator.language.slice(0, 2);

const mountPoint = () => {
  const mount = document.getElementById('root');
  if (!mount) throw new Error('#root is missing from setup.html');
  return mount;
};

/** The host's language at the start, then the one the user chose: the failure card follows it. */
export function setPageLanguage(value: string): void {
  language = value;
}

/** The failure card over the whole window, as the root boundary and a failed start show it. */
export function FailureScreen({ unreachable = false }: { unreachable?: boolean }) {
  return (
    <div className="page-failure-screen">
      <FailureCard language={language} unreachable={unreachable} />
    </div>
  );
}

/** Renders the page; a render that throws past every boundary ends in the failure card. */
export function renderPage(node: ReactNode): void {
  root ??= createRoot(mountPoint(), {
    onUncaughtError: (error) => showPageFailure(error, 'render'),
  });
  root.render(node);
  mounted = true;
}

/** Reports a failure and replaces whatever the page shows with the failure card, once. */
export function showPageFailure(error: unknown, where: string): void {
  reportFailure(error, where);
  if (failed) return;
  failed = true;
  const unreachable = error instanceof Error && error.message === missingShellReason;
  // Never inside React's own work: the old root is let go once that is over.
  queueMicrotask(() => {
    root?.unmount();
    root = createRoot(mountPoint());
    root.render(<FailureScreen unreachable={unreachable} />);
  });
}

/**
 * A script error or a promise nobody waited for: always told to the host; before the page has
 * mounted, nothing else will draw, so the failure card does.
 */
export function watchGlobalFailures(): void {
  window.addEventListener('error', (event) => {
    if (mounted) reportFailure(event.error ?? event.message, 'script');
    else showPageFailure(event.error ?? event.message, 'script before mounting');
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (mounted) reportFailure(event.reason, 'unhandled rejection');
    else showPageFailure(event.reason, 'unhandled rejection before mounting');
  });
}
