import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin, type Rolldown } from 'vite';
import { withPrePaintTheme } from './web/foundation/base/pre-paint-theme.ts';
import { renderFaviconIco } from './scripts/favicon-ico.ts';

const webRoot = fileURLToPath(new URL('./web', import.meta.url));
const faviconSvg = fileURLToPath(new URL('./web/public/favicon.svg', import.meta.url));

/** Inlines the pre-paint theme script as the first element of the entry page's body. */
function prePaintTheme(): Plugin {
  return {
    name: 'vellumdesk-pre-paint-theme',
    transformIndexHtml: { order: 'pre', handler: (html) => withPrePaintTheme(html) },
  };
}

/** Emits /favicon.ico, rendered from /favicon.svg, into the build and serves it in development. */
function faviconIco(): Plugin {
  return {
    name: 'vellumdesk-favicon-ico',
    async generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'favicon.ico', source: await renderFaviconIco(faviconSvg) });
    },
    configureServer(server) {
      server.middlewares.use('/favicon.ico', (_request, response, next) => {
        renderFaviconIco(faviconSvg).then((icon) => {
          response.setHeader('Content-Type', 'image/x-icon');
          response.end(icon);
        }, next);
      });
    },
  };
}

/**
 * Writes the entry stylesheet into the entry page as a <style> element instead of linking it. The
 * first screen is drawn by script, so every rule of the entry sheet is critical: inlined, nothing
 * but the page and its module stands between the start and the first paint, in the desktop
 * window and in a browser alike. The sheet is taken off the entry chunk's imported styles, so
 * that neither the page links it nor lazily loaded screens fetch it again; their own styles stay
 * in their own files.
 */
function inlineEntryStyles(): Plugin {
  const entrySheets = new Set<string>();
  return {
    name: 'vellumdesk-inline-entry-styles',
    apply: 'build',
    renderChunk: {
      order: 'post',
      handler(_code, chunk) {
        const imported = chunk.isEntry ? chunk.viteMetadata?.importedCss : undefined;
        for (const fileName of imported ?? []) entrySheets.add(fileName);
        imported?.clear();
        return null;
      },
    },
    transformIndexHtml: {
      order: 'post',
      handler(html, { bundle }) {
        if (!bundle) return html;
        const css = [...entrySheets].map((fileName) => {
          const sheet = bundle[fileName];
          if (sheet?.type !== 'asset') throw new Error(`the entry stylesheet ${fileName} is missing`);
          delete bundle[fileName];
          // A closing tag inside a rule would end the element early.
          return String(sheet.source).replaceAll('</style', '<\\/style');
        });
        return { html, tags: css.map((children) => ({ tag: 'style', children, injectTo: 'head' as const })) };
      },
    },
  };
}

// The application module keeps a fixed name in front of its hash, which the boot-size
// measurement looks for; so does the error SDK, which builds with a DSN load before it.
function chunkFileName(chunk: Rolldown.PreRenderedChunk): string {
  if (chunk.isDynamicEntry && chunk.name === 'app') return 'assets/App-[hash].js';
  if (chunk.moduleIds.some((id) => id.includes('/node_modules/@sentry/'))) return 'assets/error-sdk-[hash].js';
  return 'assets/[name]-[hash].js';
}

export default defineConfig({
  root: webRoot,
  resolve: { alias: [{ find: /^@\//, replacement: `${webRoot}/` }] },
  plugins: [react(), tailwindcss(), prePaintTheme(), faviconIco(), inlineEntryStyles()],
  // Drops the error SDK's debug logging and tracing code, which this build never uses.
  define: { __SENTRY_DEBUG__: 'false', __SENTRY_TRACING__: 'false' },
  // Workers are started as module workers, like the PDF renderer's.
  worker: { format: 'es' },
  build: {
    outDir: fileURLToPath(new URL('./dist/web', import.meta.url)),
    emptyOutDir: true,
    assetsDir: 'assets',
    rollupOptions: {
      output: {
        chunkFileNames: chunkFileName,
      },
    },
  },
});
