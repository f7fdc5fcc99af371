// The account page and the platform administration in Chromium against the real local server:
// preferences that follow the person to another browser, the e-mail change with the code from
// the outbox, signing out another browser, and an organisation's life from creation to
// acting as its admin.
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { launchBrowserFor, signInInBrowser, usePortalUnderTest, type TestBrowser } from '../support/browser';

const local = usePortalUnderTest();
const others: TestBrowser[] = [];

afterAll(async () => {
  await Promise.all(others.map((browser) => browser.close()));
});

/** A second, separate browser (its own profile and cookies): "another device". */
async function anotherDevice(): Promise<Page> {
  const browser = await launchBrowserFor(local.server);
  others.push(browser);
  return browser.freshPage();
}

async function openAccount(page: Page, origin: string): Promise<void> {
  await page.goto(`${origin}/settings`);
  await page.getByRole('heading', { name: 'Account', level: 1 }).waitFor();
}

async function choose(page: Page, trigger: string, option: string): Promise<void> {
  await page.getByRole('combobox', { name: trigger }).click();
  await page.getByRole('option', { name: option }).click();
}

const sessionRows = (page: Page) =>
  page.getByRole('list', { name: /Active sessions|Actieve sessies/ }).getByRole('listitem');

describe('the account page', () => {
  it('keeps name, language and theme for another device, and signs that device out', async () => {
    const page = await local.browser.signedInPage('member@studio-north.test');
    const portal = local.server.organizationUrl();
    await openAccount(page, portal);

    await page.getByLabel('Name').fill('  Milo Renamed ');
    await page.getByRole('button', { name: 'Save' }).first().click();
    await page.getByText('Saved.').first().waitFor();
    await choose(page, 'Theme', 'Dark');
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
    await page.getByRole('combobox', { name: 'Language' }).selectOption('nl');
    await page.getByRole('heading', { name: 'Actieve sessies' }).waitFor();

    const elsewhere = await anotherDevice();
    await signInInBrowser(elsewhere, local.server, 'member@studio-north.test');
    await elsewhere.waitForURL((url) => url.pathname === '/files');
    await openAccount(elsewhere, portal);
    expect(await elsewhere.getByLabel('Naam').inputValue()).toBe('Milo Renamed');
    expect(await elsewhere.evaluate(() => document.documentElement.lang)).toBe('nl');
    expect(await elsewhere.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
    expect(await sessionRows(elsewhere).count()).toBe(2);

    // The first device signs the second one out.
    await openAccount(page, portal);
    await sessionRows(page).filter({ hasText: 'Dit apparaat' }).waitFor();
    await page.getByRole('button', { name: /^Uitloggen/ }).click();
    await page.getByText('Je bent op dat apparaat uitgelogd.').waitFor();
    expect(await sessionRows(page).count()).toBe(1);
    await elsewhere.reload();
    await elsewhere.waitForURL((url) => url.pathname === '/login');
  });

  it('changes the e-mail address with the code sent to the new one', async () => {
    const page = await local.browser.signedInPage('client@bloom.test');
    await openAccount(page, local.server.organizationUrl());
    // A client sees their permissions, read only.
    await page.getByRole('heading', { name: 'Permissions' }).waitFor();

    const email = page.getByLabel('Email', { exact: true });
    const save = page.getByRole('button', { name: 'Save' }).nth(1);
    await email.fill(' client@bloom.test ');
    expect(await save.isDisabled()).toBe(true);
    await email.fill('bo@bloom-new.test');
    await save.click();
    await page.getByRole('heading', { name: 'Confirm your new email' }).waitFor();
    await page.getByText('Enter the code we sent to bo@bloom-new.test to confirm the change.').waitFor();

    await page.getByPlaceholder('000000').fill('000000');
    await page.getByRole('button', { name: 'Confirm' }).click();
    await page.getByText('Invalid code. Please try again.').waitFor();

    await page.getByPlaceholder('000000').fill(await local.server.latestCode('bo@bloom-new.test'));
    await page.getByRole('button', { name: 'Confirm' }).click();
    await page.getByText("Email updated. You've been signed out everywhere else.").waitFor();
    await page.getByRole('heading', { name: 'Confirm your new email' }).waitFor({ state: 'detached' });
    await page.reload();
    await page.getByLabel('Email', { exact: true }).waitFor();
    expect(await page.getByLabel('Email', { exact: true }).inputValue()).toBe('bo@bloom-new.test');
  });
});

describe('the platform administration', () => {
  it('creates an organisation, invites its owner, sets 25 GB, logs in as its admin and stops', async () => {
    const page = await local.browser.freshPage();
    await signInInBrowser(page, local.server, 'superadmin@vellumdesk.test');
    await page.getByRole('heading', { name: 'Organizations' }).waitFor();

    await page.getByRole('button', { name: 'Create new' }).click();
    await page.getByPlaceholder('Name').fill('Lantern Works');
    await page.getByPlaceholder('Slug (e.g. acme)').fill('lantern-works');
    await page.getByPlaceholder('Founding admin email').fill('founder@lantern.test');
    await page.getByRole('button', { name: 'Create organization' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await page.getByRole('link', { name: 'Lantern Works' }).click();
    await page.getByRole('heading', { name: 'Lantern Works', level: 1 }).waitFor();
    await page.getByText('Not invited').waitFor();
    await page.getByRole('button', { name: 'Send invitation' }).click();
    await page.getByText('Invitation sent').waitFor();
    await page.getByText('Invite sent').waitFor();
    const invitation = (await local.server.outbox()).find((message) => message.to === 'founder@lantern.test');
    expect(invitation?.text).toContain('lantern-works');

    await page.getByRole('radio', { name: 'Custom' }).click();
    await page.getByLabel('Custom storage limit in GB').fill('25');
    await page.getByRole('button', { name: 'Save' }).nth(1).click();
    await page.getByText('Storage limit updated').waitFor();
    await page.getByText('0 MB / 25.0 GB').first().waitFor();

    // Nobody to act as until the owner has signed in.
    await page.getByRole('button', { name: 'Log in as Admin' }).click();
    await page.getByText('This organization has no Admin to log in as.').waitFor();
    const owner = await anotherDevice();
    await signInInBrowser(owner, local.server, 'founder@lantern.test');
    await owner.getByLabel('Your name').fill('Fern Founder');
    await owner.getByRole('button', { name: 'Continue' }).click();
    await owner.waitForURL((url) => url.hostname.startsWith('lantern-works.'));

    await page.getByRole('button', { name: 'Log in as Admin' }).click();
    await page.waitForURL((url) => url.hostname.startsWith('lantern-works.'));
    await page
      .getByRole('button', { name: /Fern Founder/ })
      .first()
      .click();
    await page.getByRole('menuitem', { name: 'Stop impersonating' }).click();
    await page.waitForURL((url) => url.origin === local.server.appUrl);
    await page.getByRole('heading', { name: 'Organizations' }).waitFor();
  });
});
