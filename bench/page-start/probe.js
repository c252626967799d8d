// Put into the setup's page before any of its scripts, in Chromium (profile.mjs) and in WebKitGTK
// (the bare program given this file): times what the page's own start-up marks cannot see (the
// audio context, the fonts, the files) and stands in for the setup's shell, so that the page runs
// its host client and its first call makes a real round trip out of the web view's process and
// back (`echo` answers with what it is sent). `__pageStartProfile()` answers all of it as JSON.
(() => {
  const facts = {
    mode: 'install',
    version: '0.5.0',
    product: 'NyxolLauncher',
    language: 'uz',
    defaultDir: '/home/player/.local/share/NyxolLauncher',
    existing: null,
    launcherRunning: false,
    requiredMb: 40,
    freeMb: 118400,
    hasPayload: true,
    finished: null,
  };
  const echo = globalThis.webkit?.messageHandlers?.echo
    ? (message) => globalThis.webkit.messageHandlers.echo.postMessage(message)
    : globalThis.__probeEcho;
  const calls = [];
  if (echo) {
    globalThis.__SETUP_SHELL__ = {
      invoke(cmd) {
        const at = performance.now();
        return Promise.resolve(echo(cmd === 'setup_info' ? facts : null)).then((answer) => {
          calls.push({ cmd, at, ms: performance.now() - at });
          return answer;
        });
      },
      listen: () => Promise.resolve(() => {}),
    };
  }

  // The sound engine's graph: the context's creation, when it runs, the buffers its cues render into.
  const audio = [];
  const timed = (what, run) => {
    const at = performance.now();
    const result = run();
    audio.push({ what, at, ms: performance.now() - at });
    return result;
  };
  const Original = globalThis.AudioContext;
  if (Original) {
    globalThis.AudioContext = class extends Original {
      constructor(...options) {
        const at = performance.now();
        super(...options);
        audio.push({ what: 'create', at, ms: performance.now() - at });
        const running = () => audio.push({ what: 'running', at: performance.now(), ms: 0 });
        if (this.state === 'running') running();
        else this.addEventListener('statechange', () => this.state === 'running' && running());
      }
      createBuffer(...shape) {
        return timed('buffer', () => super.createBuffer(...shape));
      }
    };
  }

  // When the intro's picture starts to move (its cue joins it there, late by as long as the audio
  // context still took to run).
  let introStarted;
  new MutationObserver((_, watch) => {
    if (!document.querySelector('.intro[data-started]')) return;
    introStarted = performance.now();
    watch.disconnect();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-started'] });

  const fonts = [];
  document.fonts?.addEventListener('loadingdone', (event) =>
    fonts.push({ at: performance.now(), faces: event.fontfaces.map((face) => face.family) }),
  );

  globalThis.__pageStartProfile = () => {
    const marks = {};
    for (const mark of performance.getEntriesByType('mark')) {
      if (mark.name.startsWith('setup:')) marks[mark.name.slice(6)] ??= mark.startTime;
    }
    const [navigation] = performance.getEntriesByType('navigation');
    return JSON.stringify({
      marks,
      document: navigation && { end: navigation.responseEnd, parsed: navigation.domInteractive, load: navigation.loadEventEnd },
      files: performance.getEntriesByType('resource').map((file) => ({
        path: new URL(file.name).pathname,
        start: file.startTime,
        end: file.responseEnd,
      })),
      paint: Object.fromEntries(performance.getEntriesByType('paint').map((entry) => [entry.name, entry.startTime])),
      audio,
      introStarted,
      calls,
      fonts,
    });
  };
})();
