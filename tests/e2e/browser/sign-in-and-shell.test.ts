// Sign-in, the organisation landing and the portal shell in Chromium against the real local
// server with its demo data; codes come from the server's outbox.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { expectAccessible } from '../support/accessibility';
import { enterCode, requestCode, signInInBrowser, usePortalUnderTest } from '../support/browser';

const screenshots = join(import.meta.dirname, '..', '..', '..', 'build', 'test-results');
const local = usePortalUnderTest();
let page: Page;

async function freshPage(): Promise<Page> {
  page = await local.browser.freshPage();
  return page;
}

/** The demo portal's files page for a user signed in earlier in this run (or now). */
async function openPortalAs(email: string): Promise<Page> {
  page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}/files`);
  await page.getByRole('navigation', { name: 'Portal' }).waitFor();
  return page;
}

const rail = (target: Page) => target.getByRole('navigation', { name: 'Portal' });
const railLinks = (target: Page) =>
  rail(target).getByRole('region', { name: 'Files' }).getByRole('link').allInnerTexts();

describe('signing in', () => {
  it('asks a new user for a name, then shows that there is no organisation, and signs out', async () => {
    await freshPage();
    await signInInBrowser(page, local.server, 'newcomer@example.test');
    await page.getByRole('heading', { name: 'Welcome to Vellumdesk' }).waitFor();
    const submit = page.getByRole('button', { name: 'Continue' });
    expect(await submit.isDisabled()).toBe(true);
    await expectAccessible(page, 'the welcome screen');
    await page.getByLabel('Your name').fill('  Nina Newcomer ');
    await submit.click();
    await page.getByText('No organization access').waitFor();
    await page.getByText('Your account is not a member of any organization.', { exact: false }).waitFor();
    await expectAccessible(page, 'the screen without an organisation');
    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.waitForURL(`${local.server.appUrl}/login`);
    await page.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
  });

  it('binds a user with one organisation to its portal host at once', async () => {
    await freshPage();
    await signInInBrowser(page, local.server, 'admin@studio-north.test');
    await page.waitForURL(`${local.server.organizationUrl('studio-north')}/files`);
    await page.getByRole('heading', { name: 'All files' }).waitFor();
  });

  it('lets a user with two organisations choose one', async () => {
    await freshPage();
    await signInInBrowser(page, local.server, 'freelancer@vellumdesk.test');
    await page.getByRole('heading', { name: 'Choose an organization' }).waitFor();
    await page.getByText('Your account belongs to more than one organization.').waitFor();
    await expectAccessible(page, 'the choice of organisation');
    await page.getByRole('button', { name: 'Harbour Lights' }).click();
    await page.waitForURL(`${local.server.organizationUrl('harbour-lights')}/files`);
    expect(await railLinks(page)).toEqual(['All files', 'Received']);
  });

  it('keeps a platform administrator on the app host', async () => {
    await freshPage();
    await signInInBrowser(page, local.server, 'superadmin@vellumdesk.test');
    await page.getByRole('navigation', { name: 'Administration' }).waitFor();
    expect(new URL(page.url()).origin).toBe(local.server.appUrl);
    await expectAccessible(page, 'the platform administration');
  });

  it('shows a wrong code and keeps the email', async () => {
    await freshPage();
    await page.goto(`${local.server.appUrl}/login`);
    await page.getByLabel('Email').waitFor();
    await expectAccessible(page, 'the sign-in screen');
    await requestCode(page, 'member@studio-north.test');
    const right = await local.server.latestCode('member@studio-north.test');
    await enterCode(page, right === '000000' ? '111111' : '000000');
    await page.getByText('Invalid code. Please try again.').waitFor();
    await expectAccessible(page, 'the sign-in screen with a wrong code');
    expect(await page.getByLabel('Email').inputValue()).toBe('member@studio-north.test');
    await page.screenshot({ path: join(screenshots, 'browser-sign-in-error.png') });
  });

  it('shows an expired code and keeps the email', async () => {
    await freshPage();
    await page.goto(`${local.server.appUrl}/login`);
    await requestCode(page, 'client@acme.test');
    const code = await local.server.latestCode('client@acme.test');
    await promisify(execFile)('sqlite3', [
      join(local.server.dataDir, 'vellumdesk.db'),
      "UPDATE verification_codes SET expires_at = 0 WHERE identifier = 'sign-in:client@acme.test'",
    ]);
    await enterCode(page, code);
    await page.getByText('This code has expired. Request a new one.').waitFor();
    expect(await page.getByLabel('Email').inputValue()).toBe('client@acme.test');
  });

  it('sends the code at once for /login?email=…', async () => {
    await freshPage();
    const before = (await local.server.outbox()).length;
    await page.goto(`${local.server.appUrl}/login?email=${encodeURIComponent('client@bloom.test')}`);
    await page.getByText('Enter the code we sent to client@bloom.test.').waitFor();
    const outbox = await local.server.outbox();
    expect(outbox.length).toBe(before + 1);
    expect(outbox[0]?.to).toBe('client@bloom.test');
  });
});

describe('the portal shell', () => {
  it.each([
    {
      email: 'admin@studio-north.test',
      links: ['All files', 'Received'],
      lists: ['Projects', 'Clients'],
      menu: ['Settings', 'Account', 'Log out'],
    },
    { email: 'member@studio-north.test', links: ['All files'], lists: [], menu: ['Settings', 'Account', 'Log out'] },
    { email: 'client@acme.test', links: ['All files', 'Uploads'], lists: ['Projects'], menu: ['Account', 'Log out'] },
  ])('shows the side rail and user menu of $email', async ({ email, links, lists, menu }) => {
    await openPortalAs(email);
    expect(await railLinks(page)).toEqual(links);
    const current = rail(page).locator('[aria-current="page"]');
    expect(await current.innerText()).toBe('All files');
    const sections = () =>
      rail(page)
        .getByRole('region')
        .evaluateAll((regions) => regions.map((region) => region.getAttribute('aria-label')));
    await expect.poll(sections).toEqual(['Files', ...lists]);
    await expectAccessible(page, `the files page of ${email}`);
    await page.getByRole('button', { name: 'User menu' }).click();
    expect(await page.getByRole('menuitem').allInnerTexts()).toEqual(menu);
    await expectAccessible(page, `the user menu of ${email}`);
  });

  it("shows an admin the organisation's clients in the rail, in the organisation's brand colour", async () => {
    await openPortalAs('admin@studio-north.test');
    const clients = rail(page).getByRole('region', { name: 'Clients' });
    await clients.getByRole('link', { name: 'Acme Co' }).waitFor();
    await clients.getByRole('link', { name: 'Bloom Bakery' }).waitFor();
    const primary = await page
      .locator('[data-portal-area="branded"]')
      .evaluate((area) => getComputedStyle(area).getPropertyValue('--primary').trim());
    expect(primary).toBe('#0F766E');
  });

  it('routes a client user by role: uploads at /files/mine, staff pages back to /files, the file page without the rail', async () => {
    await openPortalAs('client@acme.test');
    const portal = local.server.organizationUrl();

    await page.goto(`${portal}/files/mine`);
    await page.getByRole('heading', { name: 'Uploads' }).waitFor();
    await expectAccessible(page, "a client user's uploads");
    for (const path of ['/organization-settings', '/organization-settings/team', '/received', '/clients']) {
      await page.goto(`${portal}${path}`);
      await page.waitForURL(`${portal}/files`);
    }
    await page.goto(`${portal}/files/file/f-123`);
    await page.getByRole('heading', { name: 'Not available' }).waitFor();
    expect(await page.getByRole('navigation', { name: 'Portal' }).count()).toBe(0);
    await expectAccessible(page, 'the file page');
  });

  it('shows an admin the organisation settings tabs and a member only the team tab', async () => {
    await openPortalAs('member@studio-north.test');
    await page.goto(`${local.server.organizationUrl()}/organization-settings/branding`);
    await page.waitForURL(`${local.server.organizationUrl()}/organization-settings/team`);
    const tabs = (target: Page) =>
      target.getByRole('navigation', { name: 'Settings' }).getByRole('link').allInnerTexts();
    expect(await tabs(page)).toEqual(['Team']);

    await openPortalAs('admin@studio-north.test');
    await page.getByRole('button', { name: 'User menu' }).click();
    await page.getByRole('menuitem', { name: 'Settings' }).click();
    await page.waitForURL(`${local.server.organizationUrl()}/organization-settings`);
    expect(await tabs(page)).toEqual(['Organization', 'Custom domain', 'Branding', 'Team']);
    await expectAccessible(page, 'the organisation settings');
    await page.screenshot({ path: join(screenshots, 'browser-organization-settings.png') });
  });

  it('redirects / to /files replacing the history entry, and shows unknown paths as not found', async () => {
    await openPortalAs('admin@studio-north.test');

    const tab = await local.browser.context.newPage();
    await tab.goto(`${local.server.organizationUrl()}/received`);
    await tab.getByRole('heading', { name: 'Received' }).waitFor();
    await expectAccessible(tab, 'the received files');
    await tab.goto(`${local.server.organizationUrl()}/`);
    await tab.waitForURL(`${local.server.organizationUrl()}/files`);
    await tab.goBack();
    await tab.waitForURL(`${local.server.organizationUrl()}/received`);

    await tab.goto(`${local.server.organizationUrl()}/no/such/page`);
    await tab.getByRole('heading', { name: 'Page not found' }).waitFor();
    await expectAccessible(tab, 'the page for an unknown path');
    await tab.getByRole('link', { name: 'Go home' }).click();
    await tab.waitForURL(`${local.server.organizationUrl()}/files`);
    await tab.close();
  });

  it('reloads once when a screen module is missing and works after the reload', async () => {
    await openPortalAs('admin@studio-north.test');
    let refused = 0;
    await page.route('**/assets/received-route-*.js', (route) => {
      refused += 1;
      return refused === 1 ? route.abort() : route.continue();
    });
    const loads: string[] = [];
    page.on('load', () => loads.push(page.url()));
    await page.getByRole('link', { name: 'Received' }).click();
    await page.getByRole('heading', { name: 'Received' }).waitFor();
    expect(refused).toBe(2);
    expect(loads).toEqual([`${local.server.organizationUrl()}/received`]);
  });

  it('shows the error page when a screen module stays missing after the reload', async () => {
    await openPortalAs('admin@studio-north.test');
    await page.route('**/assets/received-route-*.js', (route) => route.abort());
    await page.getByRole('link', { name: 'Received' }).click();
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();
    await page.getByText('An unexpected error occurred. Try going back home.').waitFor();
    await expectAccessible(page, 'the error page');
  });

  it('signs out from the user menu and ends on /login', async () => {
    await freshPage();
    await signInInBrowser(page, local.server, 'member@studio-north.test');
    await page.waitForURL(`${local.server.organizationUrl()}/files`);
    await page.getByRole('button', { name: 'User menu' }).click();
    await page.getByRole('menuitem', { name: 'Log out' }).click();
    await page.waitForURL(`${local.server.organizationUrl()}/login`);
    await page.getByRole('heading', { name: 'Sign in to Vellumdesk' }).waitFor();
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.waitForURL(`${local.server.organizationUrl()}/login`);
  });
});
