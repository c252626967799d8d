// The product's version has one home, the top CMakeLists.txt (`project(<name> VERSION x.y.z ...)`),
// from which the host takes it too. The page's builds read it here and hand it to the page's
// source as the constant __PRODUCT_VERSION__.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const topCMakeLists = () => resolve(dirname(fileURLToPath(import.meta.url)), '../../CMakeLists.txt');

/** The x.y.z of the project() line of `cmakeText`. */
export function versionOfProject(cmakeText: string): string {
  const match = /^\s*project\s*\(\s*[\w-]+\s+VERSION\s+(\d+\.\d+\.\d+)\b/im.exec(cmakeText);
  if (!match) throw new Error('no "project(<name> VERSION x.y.z ...)" line in the top CMakeLists.txt');
  return match[1]!;
}

/** Vite's `define` entry that puts the product's version into the page. */
export function productVersionDefine(): Record<string, string> {
  return { __PRODUCT_VERSION__: JSON.stringify(versionOfProject(readFileSync(topCMakeLists(), 'utf8'))) };
}
