// Steps a person takes in the desktop window, shared by the desktop end-to-end tests.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { WebDriver, hostBinary, type DesktopWindow } from './desktop-session';
import { startLocalServer, type LocalServer } from './local-server';

// The user interface is built for the local portal domain vellumdesk.localhost:8443; the
// desktop page has no port of its own, so the server must listen there.
const LOCAL_SERVER_PORT = 8443;
const vaultEntry = ['service', 'com.vellumdesk.desktop', 'account', 'session'];
const run = promisify(execFile);

/** The host's vault entry as the Secret Service holds it, or null when there is none. */
export const readVault = () =>
  run('secret-tool', ['lookup', ...vaultEntry]).then(
    (result) => result.stdout,
    () => null,
  );
export const clearVault = () => run('secret-tool', ['clear', ...vaultEntry]).catch(() => undefined);

/** The local server and a WebKitWebDriver whose host windows trust its certificate. */
export interface DesktopPortalUnderTest {
  server: LocalServer;
  driver: WebDriver;
  /** A new window of the host, closed before the driver stops. */
  openWindow: () => Promise<DesktopWindow>;
  /** A new window signed in from an empty vault as `email` (the demo admin unless named), on the portal. */
  signedInWindow: (email?: string) => Promise<DesktopWindow>;
}

/** Starts both around the tests of one file and leaves the vault empty afterwards. */
export function useDesktopPortalUnderTest(): DesktopPortalUnderTest {
  const windows: DesktopWindow[] = [];
  const portal = {
    openWindow: async () => {
      const opened = await portal.driver.newSession(hostBinary);
      windows.push(opened);
      return opened;
    },
    signedInWindow: async (email = 'admin@studio-north.test') => {
      await clearVault();
      const opened = await portal.openWindow();
      await signIn(opened, portal.server, email);
      await portalShown(opened);
      return opened;
    },
  } as DesktopPortalUnderTest;
  beforeAll(async () => {
    portal.server = await startLocalServer({ port: LOCAL_SERVER_PORT });
    portal.driver = await WebDriver.start({ ...process.env, VELLUMDESK_LOCAL_CERT: portal.server.tls.certFile });
  });
  afterAll(async () => {
    // A window still open when its driver stops keeps the host running.
    for (const opened of windows) await opened.close().catch(() => undefined);
    await portal.driver?.stop();
    await portal.server?.stop();
    await clearVault();
  });
  return portal;
}

/**
 * For tests that start the host more than once: each call opens a new window of the host, and the
 * windows a test opened and left open are closed after it, so the next test starts afresh.
 */
export function windowsPerTest(portal: DesktopPortalUnderTest): () => Promise<DesktopWindow> {
  const opened: DesktopWindow[] = [];
  afterEach(async () => {
    // A window the test closed itself answers with an error, which does not matter here.
    for (const window of opened.splice(0)) await window.close().catch(() => undefined);
  });
  return async () => {
    const window = await portal.driver.newSession(hostBinary);
    opened.push(window);
    return window;
  };
}

/** The first button, link or menu entry whose text is exactly `text`. */
export async function control(target: DesktopWindow, text: string): Promise<string> {
  const element = await target.waitFor<Record<string, string>>(
    `return [...document.querySelectorAll('button, a, [role=menuitem]')]
       .find((element) => element.textContent.trim() === ${JSON.stringify(text)}) ?? null;`,
    `a control "${text}"`,
  );
  return Object.values(element)[0]!;
}

export const waitForPath = (target: DesktopWindow, path: string) =>
  target.waitFor(`return location.pathname === ${JSON.stringify(path)};`, `the path ${path}`);

export const waitForText = (target: DesktopWindow, text: string) =>
  target.waitFor(`return document.body.innerText.includes(${JSON.stringify(text)});`, `the text "${text}"`);

/** Signs in on the sign-in screen with the code from the local server's outbox. */
export async function signIn(target: DesktopWindow, server: LocalServer, email: string): Promise<void> {
  await waitForPath(target, '/login');
  await target.waitFor(`return !!document.querySelector('#sign-in-email');`, 'the email field');
  await target.type(await target.findCss('#sign-in-email'), email);
  await target.click(await control(target, 'Continue with email'));
  await target.waitFor(`return !!document.querySelector('#sign-in-code');`, 'the code field');
  await target.type(await target.findCss('#sign-in-code'), await server.latestCode(email));
  await target.click(await control(target, 'Verify'));
}

/** The bound portal's files page, as after sign-in or on opening a window with a stored session. */
export async function portalShown(target: DesktopWindow): Promise<void> {
  await waitForPath(target, '/files');
  await waitForText(target, 'All files');
}

/** From the portal, opens the first client's first project through the Clients page. */
export async function openFirstProject(target: DesktopWindow): Promise<void> {
  await target.click(await control(target, 'Clients'));
  await waitForPath(target, '/clients');
  await target.waitFor(`return !!document.querySelector('main [data-testid=client-row] a');`, 'the client rows');
  await target.click(await target.findCss('main [data-testid=client-row] a'));
  await target.waitFor(`return !!document.querySelector('main [data-testid=project-card] a');`, 'the project cards');
  await target.click(await target.findCss('main [data-testid=project-card] a'));
}

/** Opens the side rail's user menu and picks "Check for updates"; answers the notice shown. */
export async function checkForUpdates(target: DesktopWindow): Promise<string> {
  // Every notice of a check replaces the one before it in place, so the notice of the previous
  // check must have gone (on its own, after a few seconds) before this check's can be told apart.
  await target.waitFor(`return !document.querySelector('[data-sonner-toast]');`, 'the previous notice to go');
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
