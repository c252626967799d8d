// Builds the tour harness page into page/dist-dev/tour/ for the browser tests.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const here = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root: here,
  plugins: [react()],
  base: './',
  publicDir: false,
  logLevel: 'warn',
  build: {
    outDir: fileURLToPath(new URL('../../../dist-dev/tour', import.meta.url)),
    emptyOutDir: true,
    rollupOptions: { input: { tour: fileURLToPath(new URL('tour.html', import.meta.url)) } },
  },
});
