// The Vite configuration of a harness page: a piece of the page built alone into
// page/dist-dev/<name>/ for the browser tests and the frame benchmark.
import { fileURLToPath } from 'node:url';
import { defineConfig, type UserConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { productVersionDefine } from '../../../tools/productVersion.ts';

const here = fileURLToPath(new URL('.', import.meta.url));
const pageDir = fileURLToPath(new URL('../../..', import.meta.url));

/** `entries` maps each built document's name to its file in this folder. */
export function harnessConfig(name: string, entries: Record<string, string>, base = './'): UserConfig {
  const input = Object.fromEntries(Object.entries(entries).map(([key, file]) => [key, `${here}${file}`]));
  return defineConfig({
    root: here,
    plugins: [react()],
    base,
    define: productVersionDefine(),
    publicDir: false,
    logLevel: 'warn',
    build: { outDir: `${pageDir}dist-dev/${name}`, emptyOutDir: true, rollupOptions: { input } },
  });
}
