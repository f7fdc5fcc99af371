// Self-updates end to end: an installed copy of the host (the fixture build) checks the
// local server's release feed over HTTPS, installs a signed release into its own
// application folder and refuses a tampered one.
import { execFile } from 'node:child_process';
import {
  appendFileSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type DesktopWindow, fixtureHostBinary, hostBinary, repoRoot, WebDriver } from '../support/desktop-session';
import { clearVault, control, portalShown, signIn, waitForText } from '../support/desktop-steps';
import { type LocalServer, startLocalServer } from '../support/local-server';

const run = promisify(execFile);
const devKey = resolve(repoRoot, 'build/update-key/minisign.key');
const feedBase = 'https://app.vellumdesk.localhost:8443/downloads';

const scratch = mkdtempSync(join(tmpdir(), 'vellumdesk-updates-test-'));
const feed = join(scratch, 'feed');
const installed = join(scratch, 'opt/Vellumdesk');

/** An application folder holding a host (the fixture one unless said), the marker and a note naming the release. */
function applicationFolder(where: string, release: string, binary = fixtureHostBinary): void {
  mkdirSync(where, { recursive: true });
  copyFileSync(binary, join(where, 'vellumdesk-desktop'));
  writeFileSync(join(where, '.vellumdesk-app'), '');
  writeFileSync(join(where, 'release.txt'), release);
}

/** Packs and signs a release with the build's development key and publishes its manifest. */
async function publish(version: string, options: { tamper?: boolean } = {}): Promise<void> {
  const stage = mkdtempSync(join(scratch, 'stage-'));
  applicationFolder(join(stage, 'Vellumdesk'), version);
  const archive = `vellumdesk-desktop-${version}.tar.gz`;
  await run('tar', ['-czf', join(feed, archive), '-C', stage, 'Vellumdesk']);
  await run('minisign', ['-S', '-q', '-s', devKey, '-m', join(feed, archive), '-t', `release ${version}`]);
  if (options.tamper) appendFileSync(join(feed, archive), 'tampered');
  const signature = readFileSync(join(feed, `${archive}.minisig`)).toString('base64');
  const entry = { url: `${feedBase}/${archive}`, signature };
  writeFileSync(
    join(feed, 'latest.json'),
    JSON.stringify({
      version: `v${version}`,
      pub_date: '2026-12-15T09:00:00Z',
      platforms: { 'linux-x86_64': entry },
    }),
  );
}

let server: LocalServer;
let driver: WebDriver;
let win: DesktopWindow;
let ui: DesktopWindow | undefined;

beforeAll(async () => {
  mkdirSync(feed, { recursive: true });
  applicationFolder(installed, '0.13.1');
  server = await startLocalServer({ port: 8443, extraArgs: ['--releases', feed] });
  driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: server.tls.certFile });
  win = await driver.newSession(join(installed, 'vellumdesk-desktop'));
});

afterAll(async () => {
  await (ui ?? win)?.close().catch(() => undefined);
  await driver?.stop();
  await server?.stop();
  rmSync(scratch, { recursive: true, force: true });
  await clearVault();
});

describe('signed self-updates', () => {
  it('offers nothing while the feed holds the running version', async () => {
    await publish('0.13.1');
    expect(await win.invoke('updater_check')).toEqual({ ok: true, value: null });
    expect(await win.invoke('updater_download_and_install')).toEqual({
      ok: false,
      error: 'no update is on offer: check for updates first',
    });
  });

  it('installs a newer signed release into its application folder', async () => {
    await publish('0.14.0');
    const check = await win.invoke('updater_check');
    expect(check).toMatchObject({
      ok: true,
      value: { version: '0.14.0', currentVersion: '0.13.1', date: '2026-12-15T09:00:00Z' },
    });
    expect(await win.invoke('updater_download_and_install')).toEqual({ ok: true, value: null });
    expect(readFileSync(join(installed, 'release.txt'), 'utf8')).toBe('0.14.0');
    expect(existsSync(join(installed, 'vellumdesk-desktop'))).toBe(true);
  });

  it('refuses a tampered release and keeps the installed one', async () => {
    await publish('0.15.0', { tamper: true });
    expect(await win.invoke('updater_check')).toMatchObject({ ok: true, value: { version: '0.15.0' } });
    const install = await win.invoke('updater_download_and_install');
    expect(install).toEqual({
      ok: false,
      error: "the update's signature is not valid: the signature does not match the file",
    });
    expect(readFileSync(join(installed, 'release.txt'), 'utf8')).toBe('0.14.0');
  });
});

describe('updates through the user menu', () => {
  /** Opens the side rail's user menu and picks "Check for updates"; answers the notice shown. */
  async function checkForUpdates(target: DesktopWindow): Promise<string> {
    // The notice of the previous check goes first, so the next one is this check's.
    await target.execute(`document.querySelectorAll('[data-sonner-toast]').forEach((toast) => toast.remove());`);
    const menu = await target.waitFor<Record<string, string>>(
      `return document.querySelector('header button[aria-label="User menu"]');`,
      'the user menu',
    );
    await target.click(Object.values(menu)[0]!);
    await target.click(await control(target, 'Check for updates'));
    return target.waitFor<string>(
      `const title = [...document.querySelectorAll('[data-sonner-toast] [data-title]')]
         .map((element) => element.textContent.trim())
         .find((text) => !text.endsWith('…'));
       return title ?? null;`,
      'the outcome of the check',
      60_000,
    );
  }

  it('says up to date, refuses a tampered release, then installs a good one and offers the restart', async () => {
    await publish('0.13.1');
    // One window per driver: a fresh one, of the real host with the user interface, installed
    // in a folder of its own.
    const installedApp = join(scratch, 'opt-ui/Vellumdesk');
    applicationFolder(installedApp, '0.13.1', hostBinary);
    await win.close();
    ui = await driver.newSession(join(installedApp, 'vellumdesk-desktop'));
    await signIn(ui, server, 'member@studio-north.test');
    await portalShown(ui);
    expect(await checkForUpdates(ui)).toBe("You're up to date");

    const installedBefore = readFileSync(join(installedApp, 'release.txt'), 'utf8');
    await publish('0.16.0', { tamper: true });
    expect(await checkForUpdates(ui)).toBe("Couldn't check for updates");
    expect(readFileSync(join(installedApp, 'release.txt'), 'utf8')).toBe(installedBefore);

    await publish('0.16.0');
    expect(await checkForUpdates(ui)).toBe('Update ready');
    expect(readFileSync(join(installedApp, 'release.txt'), 'utf8')).toBe('0.16.0');
    await waitForText(ui, 'Restart to update');
  });
});
