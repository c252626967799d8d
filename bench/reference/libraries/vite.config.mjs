// Bundles libraries.ts with the page's own packages and the page's build settings (one script,
// production mode, the bundler's default minifier). Run from page/, where vite is installed;
// BENCH_OUT names the output folder.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const pageModules = resolve(here, '../../../page/node_modules');

export default {
  root: here,
  logLevel: 'error',
  // This folder has no node_modules of its own: the packages come from the page's.
  resolve: {
    alias: [
      { find: /^(react|react-dom|motion)(\/.*)?$/, replacement: `${pageModules}/$1$2` },
      { find: /^(i18next|react-i18next|lucide-react|@radix-ui\/react-[\w-]+)$/, replacement: `${pageModules}/$1` },
    ],
  },
  build: {
    outDir: process.env.BENCH_OUT ?? resolve(here, 'dist'),
    emptyOutDir: true,
    modulePreload: false,
    rollupOptions: {
      input: resolve(here, 'libraries.ts'),
      output: { codeSplitting: false, entryFileNames: 'libraries.js' },
    },
  },
};
