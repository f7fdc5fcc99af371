#!/usr/bin/env node
// Prints the brotli size of what the built user interface loads before its first screen
// (entry page, boot module, main style sheet) and checks in Chromium, with a stand-in
// desktop bridge, that the application module is requested only after the session step.
//   node scripts/measure-boot-size.mjs [dist/web]
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { fakeDesktopBridgeScript, launchChromium, resourceStarts, serveStatic } from './lib/chromium.mjs';

const TARGET_BYTES = 30 * 1024;
const KEYCHAIN_DELAY_MS = 500;
const distWeb = process.argv[2] ?? join(import.meta.dirname, '..', 'dist', 'web');

const brotliSize = (bytes) => brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const fileOf = (url) => readFileSync(join(distWeb, url.replace(/^\//, '')));

const html = readFileSync(join(distWeb, 'index.html'), 'utf8');
const bootModule = html.match(/<script type="module"[^>]*src="([^"]+)"/)?.[1];
const styleSheet = html.match(/<link rel="stylesheet"[^>]*href="([^"]+)"/)?.[1];
const preloads = [...html.matchAll(/<link rel="modulepreload"[^>]*href="([^"]+)"/g)].map((m) => m[1]);
if (!bootModule || !styleSheet) throw new Error('The entry page names no boot module or no style sheet');
const assets = readdirSync(join(distWeb, 'assets'));
const applicationModule = assets.find((name) => /^App-[\w-]+\.js$/.test(name));
if (!applicationModule) throw new Error('No App-<hash>.js in the build');

const rows = [
  ['entry page', '/index.html'],
  ['boot module', bootModule],
  ['main style sheet', styleSheet],
  ...preloads.map((url) => ['preloaded module', url]),
].map(([what, url]) => ({ what, url, bytes: fileOf(url).length, brotli: brotliSize(fileOf(url)) }));
for (const row of rows)
  console.log(
    `${row.what.padEnd(18)} ${row.url.padEnd(36)} ${kb(row.bytes).padStart(9)} raw ${kb(row.brotli).padStart(8)} brotli`,
  );
const bootAndStyle = rows.filter((row) => row.what !== 'entry page').reduce((sum, row) => sum + row.brotli, 0);
const total = rows.reduce((sum, row) => sum + row.brotli, 0);
console.log(
  `before the first screen: ${kb(total)} brotli (boot module + style sheet ${kb(bootAndStyle)}, target ${kb(TARGET_BYTES)})`,
);

const errorSdk = assets.find((name) => /^error-sdk-[\w-]+\.js$/.test(name));
if (errorSdk) {
  const bytes = readFileSync(join(distWeb, 'assets', errorSdk));
  console.log(`error SDK, loaded before the session step only in builds with a DSN: ${kb(brotliSize(bytes))} brotli`);
}
const app = readFileSync(join(distWeb, 'assets', applicationModule));
console.log(`application module ${applicationModule}: ${kb(brotliSize(app))} brotli`);

const server = await serveStatic(distWeb);
const browser = await launchChromium();
let ordered = false;
try {
  const page = await browser.context.newPage();
  await page.addInitScript(
    fakeDesktopBridgeScript({ stored: '{"slug":"acme","token":"t"}', delayMs: KEYCHAIN_DELAY_MS }),
  );
  await page.goto(`${server.origin}/`);
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  const answeredAt = await page.evaluate(() => window.__keychainAnsweredAt);
  const starts = await resourceStarts(page);
  const app = starts.find((entry) => entry.name.endsWith(`/assets/${applicationModule}`));
  const early = starts.filter((entry) => entry.startTime < answeredAt).map((entry) => new URL(entry.name).pathname);
  ordered = app !== undefined && answeredAt !== null && app.startTime >= answeredAt;
  console.log(`requested before the keychain answered (${KEYCHAIN_DELAY_MS} ms): ${early.join(', ') || 'nothing'}`);
  console.log(
    ordered
      ? `application module requested ${(app.startTime - answeredAt).toFixed(1)} ms after the session step`
      : 'FAIL: the application module was requested before the session step',
  );
} finally {
  await browser.close();
  await server.close();
}
if (!ordered) process.exit(1);
if (bootAndStyle > TARGET_BYTES) console.log('NOTE: boot module and style sheet exceed the target');
