// Debian's Chromium for tests against the local server: a fresh profile, the usual switches,
// and trust for exactly the local server's certificate (by its public key), nothing more.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Cookie, type Page } from 'playwright-core';
import { CHROMIUM_FLAGS } from '../../../scripts/lib/chromium.mjs';
import { afterAll, beforeAll } from 'vitest';
import { startLocalServer, type LocalServer } from './local-server';

export interface TestBrowser {
  context: BrowserContext;
  /** A new tab with no cookies or storage left from earlier tests. */
  freshPage(): Promise<Page>;
  /**
   * A fresh tab signed in as `email`: through the sign-in screen the first time, later with the
   * same session's cookies (the server allows only a few codes per address and minutes).
   */
  signedInPage(email: string): Promise<Page>;
  close(): Promise<void>;
}

/** The local server and a Chromium trusting it, both there from `beforeAll` on. */
export interface PortalUnderTest {
  server: LocalServer;
  browser: TestBrowser;
}

/** Starts the local server with demo data and a browser for it around the tests of one file. */
export function usePortalUnderTest(): PortalUnderTest {
  const portal = {} as PortalUnderTest;
  beforeAll(async () => {
    portal.server = await startLocalServer();
    portal.browser = await launchBrowserFor(portal.server);
  });
  afterAll(async () => {
    await portal.browser?.close();
    await portal.server?.stop();
  });
  return portal;
}

/** `extraArgs`: more Chromium switches, e.g. host resolver rules for a custom domain. */
export async function launchBrowserFor(server: LocalServer, extraArgs: string[] = []): Promise<TestBrowser> {
  const profile = await mkdtemp(join(tmpdir(), 'vellumdesk-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_FLAGS, `--ignore-certificate-errors-spki-list=${server.tls.spki}`, ...extraArgs],
  });
  const sessions = new Map<string, Cookie[]>();
  const freshPage = async () => {
    await Promise.all(context.pages().map((page) => page.close()));
    await context.clearCookies();
    const page = await context.newPage();
    // Storage is per origin: wipe the app host's and the demo portal's before each test.
    for (const origin of [server.appUrl, server.organizationUrl()]) {
      await page.goto(`${origin}/api/health`);
      await page.evaluate(() => {
        localStorage.clear();
        sessionStorage.clear();
      });
    }
    return page;
  };
  return {
    context,
    freshPage,
    async signedInPage(email) {
      const page = await freshPage();
      const cookies = sessions.get(email);
      if (cookies) {
        await context.addCookies(cookies);
        return page;
      }
      await signInInBrowser(page, server, email);
      await page.waitForURL((url) => url.pathname === '/files');
      sessions.set(email, await context.cookies());
      return page;
    },
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Signs in through the sign-in screen with the code read from the server's outbox. */
export async function signInInBrowser(page: Page, server: LocalServer, email: string): Promise<void> {
  await page.goto(`${server.appUrl}/login`);
  await requestCode(page, email);
  await enterCode(page, await server.latestCode(email));
}

export async function requestCode(page: Page, email: string): Promise<void> {
  await page.getByLabel('Email').fill(email);
  await page.getByRole('button', { name: 'Continue with email' }).click();
  await page.getByPlaceholder('000000').waitFor();
}

export async function enterCode(page: Page, code: string): Promise<void> {
  await page.getByPlaceholder('000000').fill(code);
  await page.getByRole('button', { name: 'Verify' }).click();
}
