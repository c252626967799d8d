/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { productVersionDefine } from './tools/productVersion.ts';

// The production build is embedded into the setup executable: one document (setup.html), the
// entry script with the scripts it loads later and one style sheet under /assets/, named by content
// hash, beside the fonts and the pictures. `vite build --mode gallery` builds the kit gallery into dist-dev/gallery/ instead; it is
// never embedded.

// The only asset carried inside the style sheet: the monospace cyrillic-ext subset is tiny and
// almost never needed, so a fetch for it would cost more than its bytes.
const inlinedAssets = /jetbrains-mono-cyrillic-ext-wght-normal\.woff2$/;

/**
 * Vite puts its script and style tags where it likes in the head. The document's order matters to
 * the host (the inline background rule must come before anything that loads), so the built head
 * is laid out again: charset, viewport, colour scheme, title, inline style, script, style sheet.
 */
function orderHead(): Plugin {
  return {
    name: 'order-head',
    enforce: 'post',
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        const head = /<head>([\s\S]*?)<\/head>/.exec(html);
        if (!head) return html;
        const tags = head[1]!.match(/<(meta|title|style|script|link)\b[^>]*>(?:[\s\S]*?<\/\1>)?/g) ?? [];
        const rank = (tag: string) => {
          if (tag.startsWith('<meta charset')) return 0;
          if (tag.startsWith('<meta name="viewport"')) return 1;
          if (tag.startsWith('<meta name="color-scheme"')) return 2;
          if (tag.startsWith('<title')) return 3;
          if (tag.startsWith('<style')) return 4;
          if (tag.startsWith('<script')) return 5;
          if (tag.startsWith('<link rel="stylesheet"')) return 6;
          return 7;
        };
        const ordered = [...tags].sort((a, b) => rank(a) - rank(b));
        const body = ordered.map((tag) => `    ${tag}`).join('\n');
        return html.replace(head[0], `<head>\n${body}\n  </head>`);
      },
    },
  };
}

export default defineConfig(({ mode }) => {
  const gallery = mode === 'gallery';
  return {
    plugins: [react(), orderHead()],
    base: '/',
    define: productVersionDefine(),
    build: {
      outDir: gallery ? 'dist-dev/gallery' : 'dist',
      assetsDir: 'assets',
      emptyOutDir: true,
      assetsInlineLimit: (file: string) => inlinedAssets.test(file),
      cssCodeSplit: false,
      chunkSizeWarningLimit: 1024,
      modulePreload: false,
      rollupOptions: {
        input: (gallery ? { gallery: 'gallery.html' } : { setup: 'setup.html' }) as Record<string, string>,
        output: {
          // The entry holds what the first frame draws; what the page imports later is split off
          // (the host serves every file of the build).
          entryFileNames: 'assets/index-[hash].js',
          chunkFileNames: 'assets/[name]-[hash].js',
          // The entry's first statement marks when its evaluation begins, so that a profiler can
          // tell the script's parse and compile (before it) from the modules' evaluation (after
          // it); the page's other start marks are in src/setup/startMarks.ts.
          intro: (chunk) => (chunk.isEntry ? 'performance.mark("setup:evaluate");' : ''),
          assetFileNames: (asset) =>
            (asset.names[0] ?? '').endsWith('.css') ? 'assets/index-[hash][extname]' : 'assets/[name]-[hash][extname]',
        },
      },
    },
    test: {
      environment: 'jsdom',
      globals: true,
      include: ['src/**/*.test.{ts,tsx}'],
      setupFiles: ['src/test-setup.ts'],
    },
  };
});
