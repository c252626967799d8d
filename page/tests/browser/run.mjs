// The page's browser tests: Debian's Chromium, driven by playwright-core, against the built page
// (page/dist, made by `npm run build`; this runner builds nothing) served on loopback with the
// setup's content-security policy.
//
//   npm run test:browser            every tests/browser/*.browser.mjs
//   npm run test:browser -- intro   only files whose name contains "intro"
//
// A test file's default export receives { describe, it } and registers its cases:
//
//   export default ({ describe, it }) => {
//     describe('caption', () => {
//       it('shows the product name', async ({ open }) => {
//         const { page } = await open('/setup.html');
//         ...assert with node:assert/strict...
//       });
//     });
//   };
//
// Each case gets a context with:
//   open(path, { root, hash, viewport, init, initArg, before, waitUntil })
//                  a fresh browser context and page on `path`; `init` (with `initArg`) runs in the
//                  page before its own scripts, `before(page)` runs before the navigation (routes).
//                  Answers { page, violations, errors, requests, server }: policy violations and
//                  page errors so far, and requests() the paths asked of the server since then.
//                  A page error or unhandled rejection in any page a case opened fails the case.
//                  `root` serves another folder than page/dist, for harness pages: put them in
//                  tests/browser/pages/, build them with vite into page/dist-dev/<name>/ from the
//                  test file (see `build` below), and open them with that root.
//   serve(root)    a server like the one for page/dist, for any folder (closed after the run).
//   build(args)    runs `vite build` with these arguments once per run (memoised), for harness
//                  pages and the kit gallery: build(['--mode', 'gallery']) or
//                  build(['--config', 'tests/browser/pages/vite.config.ts']).
//   browser        the playwright Browser.
//   dist           the server of page/dist: { origin, nonce, requests }.
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { serve } from './server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(here, '../..');
const filter = process.argv[2] ?? '';

const cases = [];
const prefix = [];
const describe = (name, body) => {
  prefix.push(name);
  try {
    body();
  } finally {
    prefix.pop();
  }
};
const it = (name, body) => cases.push({ name: [...prefix, name].join(' › '), body });

const files = readdirSync(here)
  .filter((file) => file.endsWith('.browser.mjs') && file.includes(filter))
  .sort();
for (const file of files) {
  const module = await import(pathToFileURL(join(here, file)).href);
  describe(file.replace(/\.browser\.mjs$/, ''), () => module.default({ describe, it }));
}

let browser = await launchChromium();

const servers = new Map();
async function serverFor(root) {
  const key = resolve(pageDir, root);
  if (!servers.has(key)) servers.set(key, await serve(key));
  return servers.get(key);
}

const built = new Set();
function build(args) {
  const key = args.join(' ');
  if (built.has(key)) return;
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn', ...args], { cwd: pageDir, stdio: 'inherit' });
  built.add(key);
}

const dist = await serverFor('dist');
let passed = 0;
let failed = 0;

for (const { name, body } of cases) {
  const contexts = [];
  // Every page a case opens must run clean: an error or an unhandled rejection fails the case,
  // whether or not the case itself looks.
  const pageErrors = [];
  const open = async (
    path,
    { root = 'dist', hash = '', viewport = { width: 1040, height: 660 }, init, initArg, before, waitUntil = 'load' } = {},
  ) => {
    const server = await serverFor(root);
    const context = await browser.newContext({ viewport });
    contexts.push(context);
    const page = await context.newPage();
    const violations = [];
    const errors = [];
    await page.exposeBinding('__reportViolation', (_, text) => violations.push(text));
    await page.addInitScript(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        globalThis.__reportViolation(`${event.violatedDirective}: ${event.blockedURI}`);
      });
    });
    if (init) await page.addInitScript(init, initArg);
    if (before) await before(page);
    page.on('pageerror', (error) => {
      errors.push(error.message);
      pageErrors.push(`${path}${hash}: ${error.message}`);
    });
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    const start = server.requests.length;
    const requests = () => server.requests.slice(start);
    await page.goto(`${server.origin}${path}${hash}`, { waitUntil });
    return { page, violations, errors, requests, server };
  };
  // A case that brought the browser down fails alone; the next one gets a new browser.
  if (!browser.isConnected()) browser = await launchChromium();
  const started = performance.now();
  const took = () => `${((performance.now() - started) / 1000).toFixed(1)} s`.padStart(8);
  try {
    await body({ open, serve: serverFor, build, browser, dist });
    if (pageErrors.length > 0) throw new Error(`page errors:\n${pageErrors.join('\n')}`);
    passed += 1;
    console.log(`  ok    ${took()}  ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`  FAIL  ${took()}  ${name}\n${String(error?.stack ?? error).replace(/^/gm, '        ')}`);
  } finally {
    // A context of a browser that went down cannot close; that case has already been reported.
    for (const context of contexts) await context.close().catch(() => undefined);
  }
}

await browser.close();
for (const server of servers.values()) await server.close();

console.log(`\n${passed} passed, ${failed} failed`);
process.exit(failed > 0 || cases.length === 0 ? 1 : 0);
