// Debian's Chromium for tests against the local server: a fresh profile, the usual switches,
// and trust for exactly the local server's certificate (by its public key), nothing more.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { CHROMIUM_FLAGS } from '../../../scripts/lib/chromium.mjs';
import type { LocalServer } from './local-server';

export interface TestBrowser {
  context: BrowserContext;
  /** A new tab with no cookies or storage left from earlier tests. */
  freshPage(): Promise<Page>;
  close(): Promise<void>;
}

export async function launchBrowserFor(server: LocalServer): Promise<TestBrowser> {
  const profile = await mkdtemp(join(tmpdir(), 'vellumdesk-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_FLAGS, `--ignore-certificate-errors-spki-list=${server.tls.spki}`],
  });
  return {
    context,
    async freshPage() {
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
