import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { fakeDesktopBridgeScript, launchChromium, resourceStarts, serveStatic } from '../../scripts/lib/chromium.mjs';
import { expectAccessible } from './support/accessibility';

const distWeb = join(import.meta.dirname, '..', '..', 'dist', 'web');
let server: Awaited<ReturnType<typeof serveStatic>>;
let browser: Awaited<ReturnType<typeof launchChromium>>;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  if (!existsSync(join(distWeb, 'index.html'))) throw new Error('Build the user interface first (npm run build:web)');
  server = await serveStatic(distWeb);
  browser = await launchChromium();
  context = browser.context;
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

afterEach(async () => {
  await page?.close();
  await context.clearCookies();
});

async function openPage(setUp: { storedTheme?: string; colorScheme?: 'light' | 'dark'; blockScripts?: boolean } = {}) {
  page = await context.newPage();
  await page.emulateMedia({ colorScheme: setUp.colorScheme ?? 'light' });
  // Each page starts from empty storage, then gets the case's stored theme.
  await page.addInitScript((theme) => {
    if (sessionStorage.getItem('prepared')) return;
    sessionStorage.setItem('prepared', '1');
    localStorage.clear();
    if (theme) localStorage.setItem('vellumdesk:theme', theme);
  }, setUp.storedTheme ?? null);
  if (setUp.blockScripts) await page.route('**/assets/*.js', (route) => route.abort());
  // No server behind the static files: the authentication endpoints answer "signed out".
  await page.route('**/api/auth/**', (route) =>
    route.fulfill({
      json: null,
      headers: {
        'access-control-allow-origin': route.request().headers().origin ?? '*',
        'access-control-allow-credentials': 'true',
      },
    }),
  );
  return page;
}

const pageIsDark = (target: Page) => target.evaluate(() => document.documentElement.classList.contains('dark'));

describe('entry page in Chromium', () => {
  it.each([
    { storedTheme: 'dark', colorScheme: 'light', dark: true },
    { storedTheme: 'light', colorScheme: 'dark', dark: false },
    { storedTheme: 'system', colorScheme: 'dark', dark: true },
    { storedTheme: undefined, colorScheme: 'dark', dark: true },
    { storedTheme: undefined, colorScheme: 'light', dark: false },
  ] as const)(
    'paints stored theme $storedTheme on a $colorScheme system dark=$dark before any module runs',
    async (setUp) => {
      const target = await openPage({ ...setUp, blockScripts: true });
      await target.goto(`${server.origin}/`);
      expect(await target.locator('#root').innerHTML()).toBe('');
      expect(await pageIsDark(target)).toBe(setUp.dark);
    },
  );

  it('paints with its own styles before any module runs, with no stylesheet to fetch', async () => {
    const target = await openPage({ storedTheme: 'dark', blockScripts: true });
    const stylesheets: string[] = [];
    target.on('request', (request) => {
      if (request.resourceType() === 'stylesheet') stylesheets.push(request.url());
    });
    await target.route('**/*.css', (route) => route.abort());
    await target.goto(`${server.origin}/`);
    const body = await target.evaluate(() => {
      const style = getComputedStyle(document.body);
      return { background: style.backgroundColor, color: style.color, font: style.fontFamily };
    });
    expect(stylesheets).toEqual([]);
    // The dark theme's background and text colours, and the interface's own font stack.
    expect(body.background).toMatch(/^oklch\(0\.17 /);
    expect(body.color).toMatch(/^oklch\(0\.96 /);
    expect(body.font).toContain('Noto Sans');
  });

  it('follows a change of the system appearance while the page is open', async () => {
    const target = await openPage({ colorScheme: 'dark' });
    await target.goto(`${server.origin}/`);
    await target.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
    expect(await pageIsDark(target)).toBe(true);
    await target.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => pageIsDark(target)).toBe(false);
  });

  it('shows the sign-in screen and keeps the chosen language across a reload', async () => {
    const target = await openPage({ storedTheme: 'dark' });
    await target.goto(`${server.origin}/login`);
    await target.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
    expect(await target.getByRole('img', { name: 'Vellumdesk' }).count()).toBe(1);

    await expectAccessible(target, 'the sign-in screen with a stored theme');
    await target.getByRole('combobox', { name: 'Language' }).selectOption({ label: 'Nederlands' });
    await target.getByRole('heading', { name: 'Log in bij Vellumdesk' }).waitFor();
    expect(await pageIsDark(target)).toBe(true);

    await target.reload();
    await target.getByRole('heading', { name: 'Log in bij Vellumdesk' }).waitFor();
    expect(
      await target.evaluate(() => [document.documentElement.lang, localStorage.getItem('vellumdesk:locale')]),
    ).toEqual(['nl', 'nl']);
    expect(await target.evaluate(() => localStorage.getItem('vellumdesk:theme'))).toBe('dark');
  });

  it.each([{ stored: '{"slug":"acme","token":"tok"}' }, { stored: 'corrupt' }, { stored: null }])(
    'in the desktop host starts downloading the application module while the keychain is still being read ($stored)',
    async ({ stored }) => {
      const target = await openPage();
      await target.addInitScript(fakeDesktopBridgeScript({ stored, delayMs: 400 }));
      await target.goto(`${server.origin}/`);
      await target.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
      const answeredAt = await target.evaluate(
        () => (window as unknown as { __keychainAnsweredAt: number }).__keychainAnsweredAt,
      );
      const appModule = (await resourceStarts(target)).find((entry) => /\/assets\/App-[\w-]+\.js$/.test(entry.name));
      expect(answeredAt).toBeGreaterThan(0);
      expect(appModule?.startTime).toBeLessThan(answeredAt);
    },
  );

  it('keeps each text colour of the theme readable on the surfaces it is drawn on, in light and dark', async () => {
    // Text colour on surface colour, as the screens and primitives pair them.
    const pairs: [text: string, surfaces: string[]][] = [
      ['foreground', ['background', 'card', 'popover', 'muted', 'secondary', 'accent']],
      ['muted-foreground', ['background', 'card', 'popover', 'muted', 'secondary', 'accent']],
      ['primary', ['background', 'card', 'popover']],
      ['primary-foreground', ['primary']],
      ['secondary-foreground', ['secondary']],
      ['accent-foreground', ['accent']],
      ['destructive', ['background', 'card', 'popover', 'accent']],
      ['destructive-foreground', ['destructive']],
    ];
    const target = await openPage();
    await target.goto(`${server.origin}/login`);
    await target.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
    await target.evaluate((pairs) => {
      const sheet = document.createElement('div');
      sheet.style.cssText = 'position: fixed; inset: 0; z-index: 100; overflow: auto; background: var(--background)';
      for (const [text, surfaces] of pairs) {
        for (const surface of surfaces) {
          const sample = document.createElement('p');
          sample.id = `${text}-on-${surface}`;
          sample.textContent = `${text} on ${surface}`;
          sample.style.cssText = `margin: 0; padding: 2px 8px; font-size: 14px; color: var(--${text}); background: var(--${surface})`;
          sheet.append(sample);
        }
      }
      document.body.append(sheet);
    }, pairs);
    await expectAccessible(target, 'the pairs of theme colours');
  });

  it('serves both icons, the .ico holding the mark at six sizes', async () => {
    const svg = await fetch(`${server.origin}/favicon.svg`);
    expect(svg.headers.get('content-type')).toBe('image/svg+xml');
    expect(await svg.text()).toContain('#3D00A6');

    const ico = Buffer.from(await (await fetch(`${server.origin}/favicon.ico`)).arrayBuffer());
    expect([ico.readUInt16LE(0), ico.readUInt16LE(2)]).toEqual([0, 1]);
    const count = ico.readUInt16LE(4);
    const sizes = Array.from({ length: count }, (_, i) => ico.readUInt8(6 + 16 * i) || 256);
    expect(sizes).toEqual([16, 24, 32, 48, 64, 256]);
    expect(readFileSync(join(distWeb, 'favicon.ico')).equals(ico)).toBe(true);
  });
});
