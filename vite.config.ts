import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import { withPrePaintTheme } from './web/foundation/pre-paint-theme';
import { renderFaviconIco } from './scripts/favicon-ico';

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

// The application module keeps a fixed name in front of its hash; the host and the
// boot-size measurement look for it.
const APPLICATION_MODULE = 'app';

export default defineConfig({
  root: webRoot,
  plugins: [react(), tailwindcss(), prePaintTheme(), faviconIco()],
  // Drops the error SDK's debug logging and tracing code, which this build never uses.
  define: { __SENTRY_DEBUG__: 'false', __SENTRY_TRACING__: 'false' },
  build: {
    outDir: fileURLToPath(new URL('./dist/web', import.meta.url)),
    emptyOutDir: true,
    assetsDir: 'assets',
    rollupOptions: {
      output: {
        chunkFileNames: (chunk) =>
          chunk.isDynamicEntry && chunk.name === APPLICATION_MODULE ? 'assets/App-[hash].js' : 'assets/[name]-[hash].js',
      },
    },
  },
});
