import { parseColour } from './colour';
import { formatTint, solveTint } from './accentTint';

// Every tinted mark on the page shares one cache of solved filters (keyed by the accent text) and
// one observer of the root element, which exists while at least one mark is mounted.

const cache = new Map<string, string>();
const listeners = new Set<() => void>();
let observer: MutationObserver | undefined;

function readAccent(root: HTMLElement): string {
  const inline = root.style.getPropertyValue('--qo-accent').trim();
  return inline || getComputedStyle(root).getPropertyValue('--qo-accent').trim();
}

/** Lets the browser read colour text this module does not (named colours, color-mix, ...). */
function resolveThroughBrowser(text: string): string {
  const probe = document.createElement('span');
  probe.style.display = 'none';
  probe.style.color = text;
  if (!probe.style.color) return '';
  document.body.append(probe);
  const resolved = getComputedStyle(probe).color;
  probe.remove();
  return resolved;
}

/** The CSS filter that shows the mark in `accent`, or "" when the accent cannot be read. */
export function tintFilterFor(accent: string): string {
  const cached = cache.get(accent);
  if (cached !== undefined) return cached;
  const target = parseColour(accent) ?? parseColour(resolveThroughBrowser(accent));
  const filter = target ? formatTint(solveTint(target)) : '';
  cache.set(accent, filter);
  return filter;
}

export function currentTintFilter(): string {
  return tintFilterFor(readAccent(document.documentElement));
}

export function subscribeToAccent(onChange: () => void): () => void {
  listeners.add(onChange);
  if (!observer) {
    observer = new MutationObserver(() => {
      for (const listener of [...listeners]) listener();
    });
    observer.observe(document.documentElement, {
      attributes: true,
      attributeFilter: ['style', 'class', 'data-qo-theme'],
    });
  }
  return () => {
    listeners.delete(onChange);
    if (listeners.size === 0) {
      observer?.disconnect();
      observer = undefined;
    }
  };
}
