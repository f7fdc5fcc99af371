// Self-updates end to end: an installed copy of the host (the fixture build) checks the
// local server's release feed over HTTPS, installs a signed release into its own
// application folder and refuses a tampered one; the real host does it through its user menu
// and restarts into the newer version it installed.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type DesktopWindow, hostBinary, nextHostBinary, WebDriver } from '../support/desktop-session';
import { checkForUpdates, clearVault, control, portalShown, signIn } from '../support/desktop-steps';
import { type LocalServer, startLocalServer } from '../support/local-server';
import { applicationFolder, publishRelease, versionOf } from '../support/update-feed';

const scratch = mkdtempSync(join(tmpdir(), 'vellumdesk-updates-test-'));
const feed = join(scratch, 'feed');
const installed = join(scratch, 'opt/Vellumdesk');

/** Publishes a release of the fixture host unless told which one. */
const publish = (version: string, options: { tamper?: boolean; binary?: string } = {}) =>
  publishRelease(feed, scratch, version, options);

let server: LocalServer;
let driver: WebDriver;
let win: DesktopWindow;
let ui: DesktopWindow | undefined;
let restarted: { pid: number; driver: WebDriver; window?: DesktopWindow } | undefined;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/**
 * The host process now running from `executable` and the address of its automation server. A
 * process whose file an update replaced names the old, deleted file, so only a host started
 * from the new one matches.
 */
async function runningHost(executable: string): Promise<{ pid: number; automation: string }> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      try {
        if (readlinkSync(`/proc/${entry}/exe`) !== executable) continue;
        const variable = readFileSync(`/proc/${entry}/environ`, 'utf8')
          .split('\0')
          .find((line) => line.startsWith('WEBKIT_INSPECTOR_SERVER='));
        if (variable) return { pid: Number(entry), automation: variable.split('=')[1]! };
      } catch {
        // The process ended or is not ours.
      }
    }
    await sleep(100);
  }
  throw new Error(`no host is running from ${executable}`);
}

/** Drives an already running host: its automation server may still be starting. */
async function attach(driver: WebDriver, executable: string): Promise<DesktopWindow> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    try {
      return await driver.newSession(executable);
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await sleep(200);
    }
  }
}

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
  if (restarted) {
    await restarted.window?.close().catch(() => undefined);
    await restarted.driver.stop();
    try {
      process.kill(restarted.pid, 'SIGTERM');
    } catch {
      // It has ended already.
    }
  }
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

  it('finds the installed release ready after the page loads again, without installing it twice', async () => {
    await win.navigate('vellumdesk://localhost/');
    // A second download would fail: the archive has left the feed.
    rmSync(join(feed, 'vellumdesk-desktop-0.14.0.tar.gz'));
    expect(await win.invoke('updater_check')).toMatchObject({ ok: true, value: { version: '0.14.0' } });
    expect(await win.invoke('updater_download_and_install')).toEqual({ ok: true, value: null });
    expect(readFileSync(join(installed, 'release.txt'), 'utf8')).toBe('0.14.0');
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
  it('says up to date, refuses a tampered release, then installs a good one and restarts into it', async () => {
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

    // The release carries the product built one minor version up.
    const nextVersion = await versionOf(nextHostBinary);
    await publish(nextVersion, { binary: nextHostBinary });
    expect(await checkForUpdates(ui)).toBe('Update ready');
    expect(readFileSync(join(installedApp, 'release.txt'), 'utf8')).toBe(nextVersion);

    // The page loads again, as binding an organisation does: the update is ready, not installed
    // a second time (its archive has left the feed).
    rmSync(join(feed, `vellumdesk-desktop-${nextVersion}.tar.gz`));
    await ui.navigate('vellumdesk://localhost/');
    await portalShown(ui);
    expect(await checkForUpdates(ui)).toBe('Update ready');

    // The old process ends as it starts the new one, so the click may go unanswered.
    await ui.click(await control(ui, 'Restart to update')).catch(() => undefined);
    const executable = join(installedApp, 'vellumdesk-desktop');
    const host = await runningHost(executable);
    restarted = { pid: host.pid, driver: await WebDriver.start(process.env, { target: host.automation }) };
    restarted.window = await attach(restarted.driver, executable);
    // The window names its application's version to WebDriver, without a zero micro number.
    expect(restarted.window.capabilities.browserVersion).toBe(nextVersion.replace(/\.0$/, ''));

    // The session survived the restart, and the new version finds itself up to date.
    await portalShown(restarted.window);
    expect(await checkForUpdates(restarted.window)).toBe("You're up to date");
  });
});
