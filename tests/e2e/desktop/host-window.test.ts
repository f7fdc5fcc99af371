import { execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  type DesktopWindow,
  fixtureHostBinary,
  hostBinary,
  keepScreenshot,
  WebDriver,
} from '../support/desktop-session';

const run = promisify(execFile);
const secretToolLookup = () =>
  run('secret-tool', ['lookup', 'service', 'com.vellumdesk.desktop', 'account', 'session']).then(
    (r) => r.stdout,
    () => null,
  );

// Addresses the host hands to the system browser land in this file instead.
const scratch = mkdtempSync(join(tmpdir(), 'vellumdesk-desktop-test-'));
const openedLog = join(scratch, 'opened.log');
writeFileSync(join(scratch, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`);
chmodSync(join(scratch, 'xdg-open'), 0o755);
const openedSoFar = () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8') : '');
// The log exists as soon as the shell opens it for appending, before the address is written.
async function waitUntilOpened(fragment: string): Promise<string> {
  const deadline = Date.now() + 10_000;
  while (!openedSoFar().includes(fragment) && Date.now() < deadline) {
    await new Promise((r) => setTimeout(r, 100));
  }
  return openedSoFar();
}
const driverEnv = { ...process.env, PATH: `${scratch}:${process.env.PATH}` };

let driver: WebDriver;

beforeAll(async () => {
  driver = await WebDriver.start(driverEnv);
});

afterAll(async () => {
  await driver?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

// The address the document was loaded from: the user interface may move on to another
// route on its own (a sign-in redirect, say) once it runs.
const entryPage = () =>
  `const loaded = performance.getEntriesByType('navigation')[0];
   return { href: loaded ? loaded.name : location.href,
            root: document.getElementById('root') !== null, ready: document.readyState };`;

describe('start-up', () => {
  it('ends with the start-up error when there is no display', async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const failure = await run(hostBinary, [], { env, timeout: 20_000 }).then(
      () => ({ code: 0, stderr: '' }),
      (error: { code: number; stderr: string }) => error,
    );
    expect(failure.code).toBe(1);
    expect(failure.stderr).toContain('error while running Vellumdesk desktop application');
  });
});

describe('the Vellumdesk window', () => {
  let win: DesktopWindow;

  beforeAll(async () => {
    win = await driver.newSession(hostBinary);
    // The host loads its start page on its own; on a busy machine that load can still be under
    // way when the session opens, and would then replace a page the test navigates to.
    await win.waitFor(
      `return performance.getEntriesByType('navigation')[0]?.name === 'vellumdesk://localhost/' &&
         document.readyState === 'complete';`,
      'the start page',
      20_000,
    );
  });

  afterAll(async () => {
    await win?.close();
  });

  it('serves the entry page for "/" and for any route of the user interface', async () => {
    for (const path of ['/', '/clients/42/projects/7', '/received']) {
      const address = `vellumdesk://localhost${path}`;
      await win.navigate(address);
      // On a busy machine the driver may answer before the new document has replaced the old one.
      await expect
        .poll(() => win.execute<{ href: string; root: boolean }>(entryPage()), { timeout: 10_000 })
        .toMatchObject({ href: address, root: true });
    }
    await keepScreenshot('desktop-window.png', win);
  });

  it('exposes a frozen bridge that page code cannot replace', async () => {
    const probe = await win.execute<Record<string, unknown>>(`
      const before = window.__VELLUMDESK__;
      try { window.__VELLUMDESK__ = { invoke: () => 'fake' }; } catch {}
      try { before.invoke = () => 'fake'; } catch {}
      return { same: window.__VELLUMDESK__ === before, frozen: Object.isFrozen(before),
               invokeIsOriginal: before.invoke.toString().includes('fake') === false };`);
    expect(probe).toEqual({ same: true, frozen: true, invokeIsOriginal: true });
  });

  it('keeps the session in the Secret Service across set, replace and delete', async () => {
    expect(await win.invoke('keychain_delete')).toEqual({ ok: true, value: null });
    expect(await win.invoke('keychain_get')).toEqual({ ok: true, value: null });

    const session = JSON.stringify({ slug: 'atelier-noord', token: 'jéton-✓-ß-🎨-日本' });
    expect(await win.invoke('keychain_set', { value: session })).toEqual({ ok: true, value: null });
    expect(await win.invoke('keychain_get')).toEqual({ ok: true, value: session });
    expect(await secretToolLookup()).toBe(session);

    expect(await win.invoke('keychain_set', { value: 'second' })).toEqual({ ok: true, value: null });
    expect(await win.invoke('keychain_get')).toEqual({ ok: true, value: 'second' });

    for (const args of [{}, { value: 42 }, { value: null }, [1]]) {
      const refused = await win.invoke('keychain_set', args);
      expect(refused.ok, JSON.stringify(args)).toBe(false);
    }
    expect(await win.invoke('keychain_get')).toEqual({ ok: true, value: 'second' });

    expect(await win.invoke('keychain_delete')).toEqual({ ok: true, value: null });
    expect(await win.invoke('keychain_delete')).toEqual({ ok: true, value: null });
    expect(await win.invoke('keychain_get')).toEqual({ ok: true, value: null });
    expect(await secretToolLookup()).toBeNull();
  });

  it('refuses operations outside the grant table', async () => {
    for (const command of ['window_toggle_maximize', 'open_window', 'fs_read_file']) {
      expect(await win.invoke(command, {})).toEqual({
        ok: false,
        error: `command ${command} is not allowed in this window`,
      });
    }
  });

  it('keeps web storage across a restart of the host', async () => {
    await win.execute(`localStorage.setItem('vellumdesk:theme', 'dark');`);
    await win.close();
    win = await driver.newSession(hostBinary);
    expect(await win.execute(`return localStorage.getItem('vellumdesk:theme');`)).toBe('dark');
  });
});

describe('the shell serving a fixture site', () => {
  let win: DesktopWindow;
  let remote: Server;
  let remoteOrigin: string;

  beforeAll(async () => {
    // Another origin, as a preview or a server page would be.
    remote = createServer((request, response) => {
      if (request.url === '/brief.bin') {
        response.setHeader('content-type', 'application/octet-stream');
        response.setHeader('content-disposition', 'attachment; filename="remote-brief.bin"');
        response.end('not for the Downloads folder');
        return;
      }
      response.setHeader('content-type', 'text/html');
      response.end(`<!doctype html><script>
        const handler = window.webkit?.messageHandlers?.vellumdesk;
        const report = (result) => parent.postMessage({ bridge: '__VELLUMDESK__' in window, result }, '*');
        if (!handler) report('no handler');
        else handler.postMessage({ command: 'keychain_get', args: '{}', nonce: 'guess' })
          .then((v) => report('answered ' + JSON.stringify(v)), (e) => report('refused: ' + e.message));
      </script><a id="away" href="${request.url === '/' ? '/elsewhere' : '/'}">away</a>`);
    });
    await new Promise<void>((r) => remote.listen(0, '127.0.0.1', r));
    const address = remote.address();
    remoteOrigin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
    win = await driver.newSession(fixtureHostBinary);
  });

  afterAll(async () => {
    await win?.close();
    remote?.close();
  });

  it('loads an .mjs module worker from the private scheme', async () => {
    const answer = await win.executeAsync<string>(`
      const done = arguments[arguments.length - 1];
      const wait = () => window.fixtureWorkerAnswer
        ? window.fixtureWorkerAnswer.then(done, (e) => done('failed: ' + e.message))
        : setTimeout(wait, 50);
      wait();`);
    expect(answer).toBe('module worker answered ping');
    // A file that does not exist, fetched over the private scheme, answers the entry page.
    const missing = await win.executeAsync<string>(`
      const done = arguments[arguments.length - 1];
      fetch('/assets/gone-0000.js').then((r) => r.text()).then(done, (e) => done(String(e)));`);
    expect(missing).toContain('<div id="root">');
  });

  it('gives a frame of another origin no bridge and refuses its messages', async () => {
    const report = await win.executeAsync<{ bridge: boolean; result: string }>(
      `const [src, done] = arguments;
       window.addEventListener('message', (event) => done(event.data), { once: true });
       const frame = document.createElement('iframe');
       frame.src = src;
       document.body.appendChild(frame);`,
      [`${remoteOrigin}/`],
    );
    expect(report.bridge).toBe(false);
    expect(report.result).toMatch(/^(refused: the desktop bridge is not available here|no handler)$/);
  });

  it('opens links away from the private scheme in the system browser, not in the window', async () => {
    await win.navigate('vellumdesk://localhost/');
    await win.execute(
      `const link = document.createElement('a');
       link.id = 'external'; link.href = arguments[0]; link.textContent = 'external';
       document.body.appendChild(link);`,
      [`${remoteOrigin}/report.pdf`],
    );
    await win.click(await win.findCss('#external'));
    const opened = await waitUntilOpened('/report.pdf');
    expect(opened.trim().split('\n')).toContain(`${remoteOrigin}/report.pdf`);
    expect(await win.url()).toBe('vellumdesk://localhost/');
    expect(await win.invoke('window_is_fullscreen')).toEqual({ ok: true, value: false });
  });

  it('saves a file the page hands over into the Downloads folder', async () => {
    const name = `brief-${Date.now()}.txt`;
    await win.execute(
      `const link = document.createElement('a');
       link.id = 'save'; link.download = arguments[0]; link.textContent = 'save';
       link.href = URL.createObjectURL(new Blob(['brief ✓'], { type: 'text/plain' }));
       document.body.appendChild(link);`,
      [name],
    );
    await win.click(await win.findCss('#save'));
    const saved = join(process.env.HOME ?? '', 'Downloads', name);
    const deadline = Date.now() + 5000;
    while (!existsSync(saved) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
    expect(readFileSync(saved, 'utf8')).toBe('brief ✓');
    expect(await win.url()).toBe('vellumdesk://localhost/');
  });

  it('hands an outside address to the system browser only after a click, never for a script', async () => {
    await win.navigate('vellumdesk://localhost/');
    await win.execute(`location.href = arguments[0];`, [`${remoteOrigin}/scripted`]);
    await win.execute(`window.open(arguments[0]);`, [`${remoteOrigin}/popup`]);
    // A clicked link afterwards shows that both were handled before it.
    await win.execute(
      `const link = document.createElement('a');
       link.id = 'after'; link.href = arguments[0]; link.textContent = 'after';
       document.body.appendChild(link);`,
      [`${remoteOrigin}/after-click`],
    );
    await win.click(await win.findCss('#after'));
    const opened = await waitUntilOpened('/after-click');
    expect(opened).toContain(`${remoteOrigin}/after-click`);
    expect(opened).not.toContain('/scripted');
    expect(opened).not.toContain('/popup');
    // The window went back to its own page rather than showing the outside one.
    const deadline = Date.now() + 5000;
    let shown = await win.url();
    while (shown !== 'vellumdesk://localhost/' && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 100));
      shown = await win.url();
    }
    expect(shown).toBe('vellumdesk://localhost/');
    expect(await win.execute<boolean>('return "__VELLUMDESK__" in window;')).toBe(true);
  });

  it('refuses a download that a frame of another origin starts', async () => {
    await win.navigate('vellumdesk://localhost/');
    await win.execute(
      `const frame = document.createElement('iframe');
       frame.src = arguments[0];
       document.body.appendChild(frame);`,
      [`${remoteOrigin}/brief.bin`],
    );
    // The page's own file, saved afterwards, shows the frame's response was decided first.
    const name = `after-frame-${Date.now()}.txt`;
    await win.execute(
      `const link = document.createElement('a');
       link.id = 'own'; link.download = arguments[0]; link.textContent = 'own';
       link.href = URL.createObjectURL(new Blob(['own file'], { type: 'text/plain' }));
       document.body.appendChild(link);`,
      [name],
    );
    await win.click(await win.findCss('#own'));
    const downloads = join(process.env.HOME ?? '', 'Downloads');
    const deadline = Date.now() + 5000;
    while (!existsSync(join(downloads, name)) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 100));
    }
    expect(readFileSync(join(downloads, name), 'utf8')).toBe('own file');
    expect(existsSync(join(downloads, 'remote-brief.bin'))).toBe(false);
    expect(existsSync(join(downloads, 'brief.bin'))).toBe(false);
  });

  it('switches full screen through the bridge and reads it back', async () => {
    expect(await win.invoke('window_set_fullscreen', { fullscreen: 'yes' })).toMatchObject({ ok: false });
    expect(await win.invoke('window_set_fullscreen', { fullscreen: true })).toEqual({ ok: true, value: null });
    expect(await pollFullscreen(win, true)).toBe(true);
    expect(await win.invoke('window_set_fullscreen', { fullscreen: false })).toMatchObject({ ok: true });
    expect(await pollFullscreen(win, false)).toBe(false);
  });

  it('does not shrink below the minimum window size', async () => {
    await win.setWindowRect({ width: 640, height: 480 });
    const inner = await win.execute<number[]>('return [innerWidth, innerHeight];');
    expect(inner[0]).toBeGreaterThanOrEqual(1024);
    expect(inner[1]).toBeGreaterThanOrEqual(700);
  });
});

async function pollFullscreen(win: DesktopWindow, wanted: boolean): Promise<unknown> {
  let value: unknown;
  for (let attempt = 0; attempt < 50; attempt++) {
    const result = await win.invoke('window_is_fullscreen');
    value = result.ok ? result.value : result.error;
    if (value === wanted) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  return value;
}
