// Structure rules that the compiler does not know, checked before the unit tests:
//
// - the kit (src/ui) knows nothing of the setup: no module under src/ui imports from src/setup;
// - a test file is named after the module it tests: every x.test.ts(x) sits beside x.ts(x).
//
//   node tools/check-structure.mjs [src folder]     (default: src)
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const srcDir = resolve(process.argv[2] ?? join(pageDir, 'src'));
const kitDir = join(srcDir, 'ui');
const setupDir = join(srcDir, 'setup');

const sourceFile = /\.(ts|tsx)$/;
// Static imports and re-exports, side-effect imports and dynamic imports.
const specifiers = /(?:\bfrom\s*|\bimport\s*\(?\s*)['"]([^'"]+)['"]/g;

function* filesUnder(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* filesUnder(path);
    else if (sourceFile.test(entry.name)) yield path;
  }
}

const inside = (path, dir) => path === dir || path.startsWith(dir + sep);
const show = (path) => relative(pageDir, path);
const problems = [];

for (const file of filesUnder(kitDir)) {
  for (const [, specifier] of readFileSync(file, 'utf8').matchAll(specifiers)) {
    if (!specifier.startsWith('.')) continue;
    if (inside(resolve(dirname(file), specifier), setupDir)) {
      problems.push(`${show(file)} imports '${specifier}': the kit in src/ui must not depend on src/setup`);
    }
  }
}

for (const file of filesUnder(srcDir)) {
  const test = /^(.*)\.test\.tsx?$/.exec(file);
  if (!test) continue;
  if (!['.ts', '.tsx'].some((ext) => existsSync(test[1] + ext))) {
    problems.push(`${show(file)} has no module ${show(test[1])}.ts(x) beside it: name a test after the module it tests`);
  }
}

if (problems.length > 0) {
  for (const problem of problems) console.error(problem);
  process.exit(1);
}
