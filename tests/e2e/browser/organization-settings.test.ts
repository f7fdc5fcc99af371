// The organisation settings in Chromium against the real local server: the brand colour
// recolouring the portal, an SVG logo in the side rail, a custom domain checked against a real
// name server and then served under its own certificate, and the slug change moving the admin
// to the new address. The slug changes last: the domain's alias points at the first slug.
import { connect, checkServerIdentity } from 'node:tls';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowserFor, type TestBrowser } from '../support/browser';
import { startDnsServer, type DnsServer } from '../support/dns-server';
import { startLocalServer, type LocalServer } from '../support/local-server';

const ADMIN = 'admin@studio-north.test';
const CUSTOM_HOST = 'portal.acme-studio.test';
const PORTAL_HOST = 'studio-north.vellumdesk.localhost';

let dns: DnsServer;
let server: LocalServer;
let browser: TestBrowser;

beforeAll(async () => {
  dns = await startDnsServer();
  server = await startLocalServer({ extraArgs: ['--dns-server', dns.address] });
  browser = await launchBrowserFor(server, [`--host-resolver-rules=MAP ${CUSTOM_HOST} 127.0.0.1`]);
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
  await dns?.stop();
});

async function openSettings(tab: string): Promise<Page> {
  const page = await browser.signedInPage(ADMIN);
  await page.goto(`${server.organizationUrl()}/organization-settings/${tab}`);
  return page;
}

/** The background colour the theme's primary colour paints inside the portal area. */
function primaryColorOf(page: Page): Promise<string> {
  return page.evaluate(() => {
    const area = document.querySelector('[data-portal-area]');
    if (!area) return '';
    const probe = document.createElement('div');
    probe.className = 'bg-primary';
    area.append(probe);
    const color = getComputedStyle(probe).backgroundColor;
    probe.remove();
    return color;
  });
}

/** Whether a TLS client asking for `host` is given a certificate the local authority vouches for. */
function certificateTrustedFor(host: string): Promise<boolean> {
  return new Promise((resolveTrust, reject) => {
    const socket = connect({
      host: '127.0.0.1',
      port: server.port,
      servername: host,
      ca: server.tls.ca,
      rejectUnauthorized: false,
    });
    socket.once('secureConnect', () => {
      const trusted = socket.authorized && checkServerIdentity(host, socket.getPeerCertificate()) === undefined;
      socket.end();
      resolveTrust(trusted);
    });
    socket.once('error', reject);
  });
}

describe('branding', () => {
  it('saves a brand colour that recolours the portal for everyone in it', async () => {
    const page = await openSettings('branding');
    await page.getByRole('textbox', { name: 'Brand color' }).fill('0B6E4F');
    await page.getByRole('button', { name: 'Save color' }).click();
    await page.getByText('Branding updated').waitFor();
    await page.waitForFunction(() => document.querySelector('[data-portal-area="branded"]') !== null);
    expect(await primaryColorOf(page)).toBe('rgb(11, 110, 79)');

    const client = await browser.signedInPage('client@acme.test');
    await client.goto(server.organizationUrl());
    await client.waitForFunction(() => document.querySelector('[data-portal-area="branded"]') !== null);
    expect(await primaryColorOf(client)).toBe('rgb(11, 110, 79)');
  });

  it('shows an uploaded SVG logo in the side rail, with its script taken out', async () => {
    const page = await openSettings('branding');
    const svg =
      '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" onload="alert(1)">' +
      '<script>alert(2)</script><rect width="64" height="32" fill="#0B6E4F"/></svg>';
    await page.locator('input[type="file"]').setInputFiles({
      name: 'north.svg',
      mimeType: 'image/svg+xml',
      buffer: Buffer.from(svg),
    });
    await page.getByText('Logo updated').waitFor();

    const railLogo = page.getByTestId('rail-logo').locator('img');
    await railLogo.waitFor();
    await page.waitForFunction(() => {
      const image = document.querySelector<HTMLImageElement>('[data-testid="rail-logo"] img');
      return image !== null && image.complete && image.naturalWidth === 64;
    });
    const logoUrl = await railLogo.getAttribute('src');
    expect(logoUrl).toBeTruthy();
    const served = await page.evaluate(async (address) => (await fetch(address)).text(), logoUrl ?? '');
    expect(served).toContain('<rect');
    expect(served).not.toMatch(/script|onload/i);
  });
});

describe('the custom domain', () => {
  it('stays pending until both records are in DNS, is then served under its own name, and stops when unlinked', async () => {
    const page = await openSettings('domain');
    await page.getByLabel('Domain').fill(CUSTOM_HOST);
    await page.getByRole('button', { name: 'Add domain' }).click();
    const card = page.getByTestId('custom-domain-card');
    await card.getByText('Pending verification').waitFor();
    await card.getByText(PORTAL_HOST, { exact: true }).waitFor();
    const recordName = `_vellumdesk-verification.${CUSTOM_HOST}`;
    await card.getByText(recordName, { exact: true }).waitFor();
    const token = await card.getByText(/^vellumdesk-verification=/).textContent();
    expect(await certificateTrustedFor(CUSTOM_HOST)).toBe(false);

    await page.getByRole('button', { name: 'Re-check verification' }).click();
    await page.getByText('Verification failed — check your DNS records and try again.').waitFor();
    await card.getByText('Pending verification').waitFor();

    await dns.serve({
      txt: { [recordName]: token ?? '' },
      cname: { [CUSTOM_HOST]: PORTAL_HOST },
      a: { [PORTAL_HOST]: '127.0.0.1' },
    });
    await page.getByRole('button', { name: 'Re-check verification' }).click();
    await page.getByText('Domain verified').waitFor();
    await card.getByText('Verified', { exact: true }).waitFor();
    expect(await certificateTrustedFor(CUSTOM_HOST)).toBe(true);

    // The portal opens on the custom host and that host acts in the organisation, for the admin's
    // session sent as a bearer token (its cookie belongs to the portal's own domain).
    const visitor = await browser.context.newPage();
    const customOrigin = `https://${CUSTOM_HOST}:${server.port}`;
    expect((await visitor.goto(customOrigin))?.status()).toBe(200);
    const session = (await browser.context.cookies(server.organizationUrl())).find((cookie) =>
      cookie.name.endsWith('vellumdesk.session_token'),
    );
    const meOnCustomHost = () =>
      visitor.evaluate(async (token) => {
        const response = await fetch('/api/portal/me', { headers: { authorization: `Bearer ${token}` } });
        return (await response.json()) as { role?: string; error?: { code?: string } };
      }, session?.value ?? '');
    expect((await meOnCustomHost()).role).toBe('admin');

    await page.getByRole('button', { name: 'Unlink' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Unlink' }).click();
    await page.getByText('Domain unlinked').waitFor();
    await page.getByLabel('Domain').waitFor();
    expect((await meOnCustomHost()).error?.code).toBe('organization_not_found');
    expect(await certificateTrustedFor(CUSTOM_HOST)).toBe(false);
    await visitor.close();
  });
});

describe('the slug', () => {
  it('moves the admin to the new address after the question, and the old one stops answering', async () => {
    const page = await openSettings('');
    await page.getByLabel('Slug').fill('north-studio');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('dialog').getByText(server.organizationUrl()).waitFor();
    await page.getByRole('button', { name: 'Change slug' }).click();
    await page.waitForURL(
      (url) => url.origin === server.organizationUrl('north-studio') && url.pathname === '/organization-settings',
    );
    await page.getByLabel('Slug').waitFor();
    expect(await page.getByLabel('Slug').inputValue()).toBe('north-studio');

    const answerOf = async (origin: string) => {
      await page.goto(`${origin}/api/portal/me`);
      return JSON.parse((await page.locator('body').textContent()) ?? '') as {
        role?: string;
        error?: { code: string };
      };
    };
    expect((await answerOf(server.organizationUrl('north-studio'))).role).toBe('admin');
    expect((await answerOf(server.organizationUrl())).error?.code).toBe('organization_not_found');
  });
});
