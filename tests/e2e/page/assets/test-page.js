// A page of the end-to-end tests' own: each button drives the setup through the shell's
// page-side object, the way the real page does. Results leave the process as its exit code
// (setup_exit), so nothing but the shipped command set is needed to observe them.
const shell = window.__SETUP_SHELL__;
const log = (line) => {
  document.getElementById('log').textContent += `${line}\n`;
};
const invoke = (cmd, args = {}) => shell.invoke(cmd, args);
const exit = (code) => invoke('setup_exit', { code });
const rejection = (promise) =>
  promise.then(
    (value) => ({ ok: true, value }),
    (error) => ({ ok: false, error }),
  );

async function install(extra = {}) {
  const info = await invoke('setup_info');
  const options = {
    dir: info.defaultDir,
    desktopShortcut: false,
    startMenuShortcut: false,
    language: 'en',
    ...extra,
  };
  log(`install into ${options.dir}`);
  await invoke('setup_install', { options });
  log('run started');
}

// Each case: a call and the words its rejection must hold. The exit code names the first case
// that went wrong (100 + its index), 0 when all held.
const argumentCases = [
  ['setup_exit', {}, ['setup_exit', 'code']],
  ['setup_exit', { code: 1.5 }, ['setup_exit', 'code']],
  ['setup_exit', { code: 2147483648 }, ['setup_exit', 'code']],
  ['setup_exit', { code: '3' }, ['setup_exit', 'code']],
  ['setup_free_space', { dir: 5 }, ['setup_free_space', 'dir']],
  ['setup_pick_dir', {}, ['setup_pick_dir', 'current']],
  ['setup_window', { action: null }, ['setup_window', 'action']],
  ['setup_install', {}, ['setup_install', 'options']],
  [
    'setup_install',
    { options: { dir: '/tmp/x', desktopShortcut: true, startMenuShortcut: true } },
    ['setup_install', 'language'],
  ],
  [
    'setup_install',
    { options: { dir: '/tmp/x', desktopShortcut: 'yes', startMenuShortcut: true, language: 'en' } },
    ['setup_install', 'desktopShortcut'],
  ],
  ['setup_no_such_command', {}, ['setup_no_such_command']],
];

async function argumentErrors() {
  for (const [index, [cmd, args, words]] of argumentCases.entries()) {
    const outcome = await rejection(invoke(cmd, args));
    const text = String(outcome.error);
    log(`${cmd} ${JSON.stringify(args)} -> ${outcome.ok ? 'accepted' : text}`);
    if (outcome.ok || typeof outcome.error !== 'string' || !words.every((w) => text.includes(w))) {
      return exit(100 + index);
    }
  }
  return exit(0);
}

// The documents the page is served carry the policy, and the browser enforces it.
async function policy() {
  const checks = [];
  const page = await fetch('/setup.html');
  const csp = page.headers.get('Content-Security-Policy') || '';
  checks.push(['document has the policy', page.status === 200 && csp.startsWith("default-src 'self'")]);
  checks.push(['policy names the command channel', /connect-src 'self' \S+ \S+/.test(csp)]);
  const body = await page.text();
  const nonce = /style-src [^;]*'nonce-([^']+)'/.exec(csp)?.[1];
  checks.push(['nonce filled in', Boolean(nonce) && body.includes(`nonce="${nonce}"`)]);
  checks.push(['placeholder gone', !body.includes('__SETUP_STYLE_NONCE__')]);
  const script = await fetch('/assets/test-page.js');
  checks.push(['script served as script', script.headers.get('Content-Type')?.startsWith('text/javascript')]);
  const missing = await fetch('/no-such-file.js');
  checks.push(['missing file is 404', missing.status === 404]);
  checks.push(['inline style with nonce applied',
    getComputedStyle(document.getElementById('nonce-probe')).width === '17px']);
  const injected = document.createElement('style');
  injected.textContent = '#nonce-probe{width:33px}';
  document.head.appendChild(injected);
  await new Promise((resolve) => setTimeout(resolve, 50));
  checks.push(['style without nonce refused',
    getComputedStyle(document.getElementById('nonce-probe')).width === '17px']);
  const outside = await rejection(fetch('https://example.com/'));
  checks.push(['outside fetch refused', !outside.ok]);
  for (const [index, [name, passed]] of checks.entries()) {
    log(`${passed ? 'ok  ' : 'FAIL'} ${name}`);
    if (!passed) return exit(100 + index);
  }
  return exit(0);
}

// Other navigations and new windows are refused: the page stays where it is.
async function navigation() {
  const before = location.href;
  const opened = window.open('https://example.com/', '_blank');
  location.href = 'https://example.com/';
  await new Promise((resolve) => setTimeout(resolve, 1500));
  log(`still at ${location.href}, window.open gave ${opened}`);
  return exit(location.href === before && !opened ? 0 : 101);
}

// A whole run driven by the page: events arrive in order and end with a good result.
async function wholeRun() {
  const phases = [];
  let unlistenProgress = null;
  const finished = new Promise((resolve) => {
    shell.listen('setup://finished', resolve);
  });
  unlistenProgress = await shell.listen('setup://progress', (p) => phases.push(p.phase));
  await install();
  const result = await finished;
  unlistenProgress();
  log(`finished ${JSON.stringify(result)} after ${phases.length} progress events`);
  const info = await invoke('setup_info');
  const good =
    result.ok === true && result.code === 0 && phases[0] === 'preparing' &&
    phases.at(-1) === 'finishing' && info.finished?.ok === true;
  return exit(good ? 0 : 101);
}

// The picker does not hold up other commands; cancelling answers null.
async function picker() {
  const info = await invoke('setup_info');
  let answeredWhileOpen = false;
  const picked = invoke('setup_pick_dir', { current: info.defaultDir });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await invoke('setup_free_space', { dir: info.defaultDir });
  answeredWhileOpen = true;
  log('a command was answered while the picker was open');
  const folder = await picked;
  log(`picker answered ${JSON.stringify(folder)}`);
  return exit(answeredWhileOpen && folder === null ? 0 : 101);
}

// The picker opens where the default folder's nearest existing ancestor is; accepting that
// folder answers it with the product folder appended, which is the default folder itself.
async function pickAccept() {
  const info = await invoke('setup_info');
  const folder = await invoke('setup_pick_dir', { current: info.defaultDir });
  log(`picker answered ${JSON.stringify(folder)}`);
  return exit(folder === info.defaultDir ? 0 : 101);
}

// Sound may start without a user gesture (the intro plays before anyone clicks): an audio
// context made at load, before any input, runs. The button only reports what was seen then.
function probeAudio() {
  const context = new AudioContext();
  const resumed = context.resume().then(() => context.state);
  const timeout = new Promise((resolve) => setTimeout(() => resolve(context.state), 3000));
  return Promise.race([resumed, timeout]);
}
const audioAtLoad = probeAudio();

async function audioWithoutGesture() {
  const state = await audioAtLoad;
  log(`audio context at load: ${state}`);
  return exit(state === 'running' ? 0 : 101);
}

// The last run result the page has heard of since it was loaded: a page loaded again after its
// web process crashed hears the result of a run that ended before. Not in update mode, whose
// page listens only late, on purpose: a first listener takes the events kept for the channel.
let lastFinished = null;
if (!location.hash.startsWith('#/update')) {
  shell.listen('setup://finished', (f) => {
    lastFinished = f;
  });
}
const lastFinishedCode = () => {
  if (!lastFinished) return 50;
  return lastFinished.ok ? 41 : 40;
};

const actions = [
  ['ready', () => invoke('setup_ready')],
  ['install', () => install()],
  ['exit-3', () => exit(3)],
  ['argument-errors', argumentErrors],
  ['policy', policy],
  ['navigation', navigation],
  ['whole-run', wholeRun],
  ['picker', picker],
  ['minimize', () => invoke('setup_window', { action: 'minimize' })],
  ['close', () => invoke('setup_window', { action: 'close' })],
  ['pick-accept', pickAccept],
  ['audio', audioWithoutGesture],
  ['exit-256', () => exit(256)],
  ['last-finished', () => exit(lastFinishedCode())],
  ['history-entry', () => {
    history.pushState({}, '', '#entry');
    showState();
  }],
  // A file of the page's own origin that is not there: the document fails to load.
  ['missing-document', () => {
    location.href = 'missing.html';
  }],
  ['install-launch', () => install({ launchAfter: true })],
];

actions.forEach(([name, run], index) => {
  const button = document.createElement('button');
  button.id = name;
  button.textContent = name;
  button.style.left = `${20 + (index % 3) * 220}px`;
  button.style.top = `${Math.floor(index / 3) * 60}px`;
  button.addEventListener('click', () => {
    log(`> ${name}`);
    Promise.resolve()
      .then(run)
      .catch((error) => log(`error: ${error}`));
  });
  document.getElementById('actions').appendChild(button);
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Listens for the run's end only once the result is known and its event long sent, then ends a
// failed update with the run's code, as the real page does; 101 when the event never comes.
async function followUpdateLate() {
  let info = await invoke('setup_info');
  while (!info.finished) {
    await sleep(100);
    info = await invoke('setup_info');
  }
  await sleep(1000);
  const heard = await Promise.race([
    new Promise((resolve) => shell.listen('setup://finished', resolve)),
    sleep(3000).then(() => null),
  ]);
  log(`finished ${JSON.stringify(heard)}`);
  if (!heard) return exit(101);
  if (!heard.ok) return exit(heard.code);
}

if (location.hash.startsWith('#/update')) {
  // Like the real page: show the window once there is something to see.
  requestAnimationFrame(() => requestAnimationFrame(() => invoke('setup_ready')));
  followUpdateLate();
}
// What a test reads back after keys and clicks a browser would act on: this load of the page (a
// reload makes a new mark), its size and scale (zoom and pinch change them), where it is, and how
// many marker keys ("k") it has seen, so that a test knows the keys before them were handled.
const loadMark = Math.random().toString(36).slice(2, 10);
let markerKeys = 0;
const showState = () => {
  const scale = window.visualViewport ? window.visualViewport.scale : 1;
  document.getElementById('state').textContent =
    `state load ${loadMark} size ${innerWidth}x${innerHeight} scale ${scale} at ${location.href} keys ${markerKeys}`;
};
showState();
window.addEventListener('resize', showState);
window.addEventListener('popstate', showState);
window.visualViewport?.addEventListener('resize', showState);

// Keys typed into the window reach the page.
window.addEventListener('keydown', (event) => {
  if (event.key === 'q') exit(42);
  if (event.key === 'k') {
    markerKeys += 1;
    showState();
  }
});
log(`test page at ${location.href}`);
