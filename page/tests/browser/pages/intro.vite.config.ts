import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// Builds the intro harness pages (the overlay, and its sound rendered offline) into
// page/dist-dev/intro/ for the browser tests.
const here = fileURLToPath(new URL('.', import.meta.url));
const pageDir = fileURLToPath(new URL('../../..', import.meta.url));

export default defineConfig({
  root: here,
  base: '/',
  plugins: [react()],
  publicDir: false,
  logLevel: 'warn',
  build: {
    outDir: `${pageDir}dist-dev/intro`,
    emptyOutDir: true,
    rollupOptions: { input: { intro: `${here}intro.html`, sound: `${here}intro-sound.html` } },
  },
});
