// Builds the sky harness page into page/dist-dev/sky/ for the browser tests and the frame benchmark.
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
    outDir: fileURLToPath(new URL('../../../dist-dev/sky', import.meta.url)),
    emptyOutDir: true,
    rollupOptions: { input: { sky: fileURLToPath(new URL('sky.html', import.meta.url)) } },
  },
});
