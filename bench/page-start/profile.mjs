// Where the setup page's start goes, from the document's request to its first painted frame, in
// headless Chromium and in WebKitGTK (the bare program of bench/reference, given probe.js), each
// the median of a few fresh starts:
//
//   node ../bench/page-start/profile.mjs BARE_PROGRAM [ROUNDS]     (from page/, on a display)
//
// The split comes from the page's own start marks (src/setup/startMarks.ts) and the probe's
// readings; the setup's page is read from page/dist.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium } from '../../page/tests/browser/chromium.mjs';
import { serve } from '../../page/tests/browser/server.mjs';

const [bare, rounds = '5'] = process.argv.slice(2);
const probe = resolve(import.meta.dirname, 'probe.js');
const dist = resolve('dist');
const settleMs = 1500;

/** The profile's phases, each from the end of the one before; ms. */
export function split(profile) {
  const { marks, files } = profile;
  const script = files.find((file) => /\/assets\/index-[\w-]+\.js$/.test(file.path));
  const moments = [
    ['document received', profile.document?.end],
    ['script received', script?.end],
    ['script parse and compile', marks.evaluate],
    ['module evaluation', marks.script],
    ['bridge: setup_info round trip', marks.facts],
    ['i18n start', marks.texts],
    ['first render (React, to commit)', marks.committed],
    ['first frame (style, layout, paint)', marks.painted],
  ];
  const phases = {};
  let from = 0;
  for (const [name, at] of moments) {
    phases[name] = at === undefined ? NaN : at - from;
    if (at !== undefined) from = at;
  }
  phases['total to first frame'] = marks.painted;
  const before = (at) => at <= marks.painted;
  const audio = profile.audio.filter(({ what }) => what === 'create');
  phases['of which: audio context made'] = audio.filter(({ at }) => before(at)).reduce((sum, { ms }) => sum + ms, 0);
  const running = profile.audio.find(({ what }) => what === 'running');
  phases['intro moves, after the frame by'] = profile.introStarted - marks.painted;
  phases['sound joins the moving intro late by'] = running ? Math.max(0, running.at - profile.introStarted) : NaN;
  phases['files fetched before the frame'] = files.filter(({ end }) => before(end)).length;
  phases['fonts loaded, after the frame by'] = Math.max(...profile.fonts.map(({ at }) => at), NaN) - marks.painted;
  phases['first call to setup_ready answered'] =
    profile.calls.find(({ cmd }) => cmd === 'setup_ready')?.ms ?? NaN;
  return phases;
}

const median = (values) => {
  const sorted = values.filter((value) => !Number.isNaN(value)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};

// A fresh browser for every start, as the setup is a fresh process: the audio output, the font
// and script caches start cold each time.
async function chromiumProfiles(count) {
  const server = await serve(dist);
  const profiles = [];
  try {
    for (let round = 0; round < count; round++) {
      const browser = await launchChromium();
      try {
        const page = await browser.newPage({ viewport: { width: 1040, height: 660 } });
        await page.exposeFunction('__probeEcho', (message) => message);
        await page.addInitScript({ path: probe });
        await page.goto(`${server.origin}/setup.html`);
        await page.waitForFunction(() => performance.getEntriesByName('setup:painted').length > 0, null, {
          timeout: 60_000,
        });
        await page.waitForTimeout(settleMs);
        profiles.push(JSON.parse(await page.evaluate(() => globalThis.__pageStartProfile())));
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
  return profiles;
}

function webkitProfile() {
  const home = mkdtempSync(join(tmpdir(), 'page-start-'));
  const env = { ...process.env, HOME: home, TMPDIR: join(home, 'tmp') };
  for (const [name, folder] of [['XDG_CONFIG_HOME', 'config'], ['XDG_DATA_HOME', 'data'], ['XDG_CACHE_HOME', 'cache']]) {
    env[name] = join(home, folder);
  }
  for (const folder of ['config', 'data', 'cache', 'tmp']) mkdirSync(join(home, folder));
  return new Promise((done, fail) => {
    const child = spawn(bare, [dist, probe], { env, stdio: ['ignore', 'pipe', 'inherit'] });
    let output = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000);
    child.stdout.on('data', (chunk) => (output += chunk));
    child.on('close', (code) => {
      clearTimeout(timer);
      rmSync(home, { recursive: true, force: true });
      const line = output.trim().split('\n').at(-1);
      if (code !== 0 || !line) return fail(new Error(`${bare} ended with ${code} and no profile`));
      done(JSON.parse(line));
    });
  });
}

const engines = { Chromium: await chromiumProfiles(Number(rounds) + 1) };
if (bare) {
  const profiles = [];
  for (let round = 0; round <= Number(rounds); round++) profiles.push(await webkitProfile());
  engines.WebKitGTK = profiles;
}

// The first start of each engine fills caches: not kept.
const splits = Object.fromEntries(Object.entries(engines).map(([name, profiles]) => [name, profiles.slice(1).map(split)]));
const names = Object.keys(Object.values(splits)[0][0]);
console.log(`page start, median of ${rounds} starts each; load average ${loadavg()[0].toFixed(1)} on ${availableParallelism()} cores`);
console.log(`${'phase'.padEnd(40)}${Object.keys(splits).map((name) => name.padStart(12)).join('')}`);
for (const name of names) {
  const cells = Object.values(splits).map((rows) => {
    const value = median(rows.map((row) => row[name]));
    return (Number.isNaN(value) ? '—' : value.toFixed(value < 10 && !Number.isInteger(value) ? 1 : 0)).padStart(12);
  });
  console.log(`${name.padEnd(40)}${cells.join('')}`);
}
