/**
 * The moments of the page's start, left in the browser's user-timing buffer as marks named
 * "setup:<moment>", where a profiler reads them back (bench/page-start). Nothing in the page reads
 * them; a mark costs a few microseconds.
 *
 * evaluate: the script's first statement (written by the build, see vite.config.ts)
 * script: every module evaluated, the entry's own body begins
 * facts: the host answered setup_info
 * texts: the translation layer is ready
 * committed: the root view's first render reached the document
 * painted: its first frame was painted; setup_ready goes out
 */
export type StartMoment = 'script' | 'facts' | 'texts' | 'committed' | 'painted';

export function markStart(moment: StartMoment): void {
  globalThis.performance?.mark?.(`setup:${moment}`);
}
