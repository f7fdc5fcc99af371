// Debian's Chromium driven through playwright-core, and a static server for the built
// user interface that answers unknown paths with the entry page, as the desktop host does.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** A headless Chromium with a fresh profile; `close` removes the profile again. */
export async function launchChromium() {
  const profile = await mkdtemp(join(tmpdir(), 'vellumdesk-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
};

/** Serves `root` on 127.0.0.1 at a free port. */
export async function serveStatic(root) {
  const base = normalize(root) + sep;
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = normalize(join(base, path));
    let body;
    let type = CONTENT_TYPES['.html'];
    if (file.startsWith(base)) {
      body = await readFile(file).catch(() => undefined);
      type = CONTENT_TYPES[extname(file)] ?? 'application/octet-stream';
    }
    if (body === undefined) {
      body = await readFile(join(base, 'index.html'));
      type = CONTENT_TYPES['.html'];
    }
    response.writeHead(200, { 'Content-Type': type });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/**
 * A stand-in for the desktop host's script bridge, injected before any page script: the
 * keychain answers `stored` after `delayMs`, and the page records when it answered.
 */
export function fakeDesktopBridgeScript({ stored, delayMs }) {
  return `
    window.__keychainAnsweredAt = null;
    Object.defineProperty(window, '__VELLUMDESK__', {
      value: Object.freeze({
        invoke(command) {
          if (command !== 'keychain_get') return Promise.resolve(null);
          return new Promise((resolve) => setTimeout(() => {
            window.__keychainAnsweredAt = performance.now();
            resolve(${JSON.stringify(stored)});
          }, ${Number(delayMs)}));
        },
      }),
    });`;
}

/** Resource timings of the page: name and when the request started, in page time. */
export function resourceStarts(page) {
  return page.evaluate(() =>
    performance.getEntriesByType('resource').map((entry) => ({ name: entry.name, startTime: entry.startTime })),
  );
}
