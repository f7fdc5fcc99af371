#!/usr/bin/env node
// Measures, in Chromium, what the built user interface loads before its first screen paints:
//  - a signed-out browser on /login: every request started before the first contentful paint,
//    each file's brotli size (quality 11), against the sign-in budget; the application
//    module must not be among them;
//  - the desktop host (a stand-in script bridge whose keychain answers late): the application
//    module must be requested while the keychain is read, not after it.
//   node bench/boot-size/measure-boot-size.mjs [dist/web]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { fakeDesktopBridgeScript, launchChromium, resourceStarts, serveStatic } from '../../scripts/lib/chromium.mjs';

const SIGN_IN_BUDGET_BYTES = 100 * 1024;
const KEYCHAIN_DELAY_MS = 500;
const distWeb = process.argv[2] ?? join(import.meta.dirname, '..', '..', 'dist', 'web');

const brotliSize = (bytes) => brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const fileOf = (path) => readFileSync(join(distWeb, path === '/' || !path.includes('.') ? 'index.html' : path));
const isApplicationModule = (path) => /\/assets\/App-[\w-]+\.js$/.test(path);
// Fonts are swapped in once loaded (font-display: swap) and images never hold the paint back.
const holdsPaint = (path) => !/\.(woff2?|svg|ico|png)$/.test(path);
// The static server answers every unknown path with the entry page; the API's answers are no
// part of the built UI.
const isApiRequest = (path) => path.startsWith('/api/');

const failures = [];
const server = await serveStatic(distWeb);
const browser = await launchChromium();
try {
  const page = await browser.context.newPage();
  await page.goto(`${server.origin}/login`);
  await page.getByLabel('Email').waitFor();
  const paintAt = await page.evaluate(
    () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? performance.now(),
  );
  const starts = await resourceStarts(page);
  const beforePaint = [
    '/login',
    ...starts
      .filter((entry) => entry.startTime <= paintAt)
      .map((entry) => new URL(entry.name).pathname)
      .filter((path) => !isApiRequest(path)),
  ];
  let total = 0;
  console.log(`signed-out browser on /login, requested before the first paint (${paintAt.toFixed(0)} ms):`);
  for (const path of beforePaint) {
    const bytes = fileOf(path);
    const brotli = brotliSize(bytes);
    const counted = holdsPaint(path);
    if (counted) total += brotli;
    console.log(
      `  ${path.padEnd(48)} ${kb(bytes.length).padStart(9)} raw ${kb(brotli).padStart(8)} brotli${counted ? '' : ' (does not hold the paint)'}`,
    );
  }
  console.log(`sign-in screen: ${kb(total)} brotli before it paints (budget ${kb(SIGN_IN_BUDGET_BYTES)})`);
  if (total > SIGN_IN_BUDGET_BYTES) failures.push('the sign-in screen loads more than its budget');
  if (beforePaint.some(isApplicationModule)) failures.push('the application module loads before the sign-in screen');
  const application = starts.find((entry) => isApplicationModule(new URL(entry.name).pathname));
  if (application) {
    const bytes = fileOf(new URL(application.name).pathname);
    console.log(`application module, loaded after sign-in: ${kb(brotliSize(bytes))} brotli`);
  }

  const desktop = await browser.context.newPage();
  await desktop.addInitScript(
    fakeDesktopBridgeScript({ stored: '{"slug":"acme","token":"t"}', delayMs: KEYCHAIN_DELAY_MS }),
  );
  await desktop.goto(`${server.origin}/`);
  await desktop.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  const answeredAt = await desktop.evaluate(() => window.__keychainAnsweredAt);
  const desktopApp = (await resourceStarts(desktop)).find((entry) => isApplicationModule(new URL(entry.name).pathname));
  if (!desktopApp || answeredAt === null || desktopApp.startTime >= answeredAt) {
    failures.push('the desktop host requests the application module only after the keychain answered');
  } else {
    console.log(
      `desktop host: application module requested ${(answeredAt - desktopApp.startTime).toFixed(0)} ms before the keychain answered (${KEYCHAIN_DELAY_MS} ms)`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length > 0) process.exit(1);
