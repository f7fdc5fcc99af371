// A client's users and the organisation's team in Chromium against the local server: the
// invitation through the outbox to an accepted sign-in, permissions, removal, and the read-only
// team page of a team member.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { enterCode, usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const ADMIN = 'admin@studio-north.test';
const INVITEE = 'Rosa.Green@Acme.test';
const local = usePortalUnderTest();
let acmeId: string;

async function openAs(email: string, path: string): Promise<Page> {
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}${path}`);
  await page.getByRole('navigation', { name: 'Portal' }).waitFor();
  return page;
}

async function openAcmeTeam(): Promise<Page> {
  const page = await openAs(ADMIN, '/files');
  acmeId ??= (await portalApi(page).listClients()).find(({ client }) => client.name === 'Acme Co')!.client.id;
  await page.goto(`${local.server.organizationUrl()}/clients/${acmeId}?tab=team`);
  await page.getByRole('tab', { name: 'Team', selected: true }).waitFor();
  await page.getByTestId('member-row').first().waitFor();
  return page;
}

const rowOf = (page: Page, text: string) => page.getByTestId('member-row').filter({ hasText: text });

async function rowAction(page: Page, text: string, entry: string) {
  await rowOf(page, text).getByRole('button', { name: 'Open actions menu' }).click();
  await page.getByRole('menuitem', { name: entry }).click();
}

describe("a client's team", () => {
  it('invites a client user who signs in and turns active', async () => {
    const page = await openAcmeTeam();
    await page.getByRole('button', { name: 'Add team member' }).click();
    const dialog = page.getByRole('dialog', { name: 'Invite to team' });
    await dialog.getByPlaceholder('Name').fill('Rosa Green');
    await dialog.getByPlaceholder('Client email').fill(INVITEE);
    expect(await dialog.getByRole('checkbox', { name: 'Comment on files' }).isChecked()).toBe(true);
    await dialog.getByRole('checkbox', { name: 'Upload files' }).click();
    await dialog.getByRole('button', { name: 'Invite' }).click();
    await page.getByText('Invitation sent').waitFor();
    const row = rowOf(page, 'Rosa Green');
    await row.getByText('Invite pending').waitFor();
    expect(await row.innerText()).toContain('View files, Comment on files, Upload files');

    const mail = (await local.server.outbox()).find((message) => message.to === INVITEE.toLowerCase());
    expect(mail?.subject).toBe("You're invited to Studio North on Vellumdesk");
    const link = /https:\/\/\S+\/login\?email=\S+/.exec(mail?.text ?? '')?.[0];
    expect(link).toBe(`${local.server.organizationUrl()}/login?email=${encodeURIComponent(INVITEE.toLowerCase())}`);

    // The invitee follows the link: the code is sent at once.
    const invitee = await local.browser.freshPage();
    await invitee.goto(link!);
    await invitee.getByPlaceholder('000000').waitFor();
    await enterCode(invitee, await local.server.latestCode(INVITEE));
    await invitee.getByLabel('Your name').fill('Rosa Green');
    await invitee.getByRole('button', { name: 'Continue' }).click();
    await invitee.getByRole('navigation', { name: 'Portal' }).waitFor();
    expect(new URL(invitee.url()).origin).toBe(local.server.organizationUrl());

    const admin = await openAcmeTeam();
    await rowOf(admin, 'Rosa Green').getByText('Active').waitFor();
  });

  it('names the client a person already belongs to', async () => {
    const page = await openAs(ADMIN, '/files');
    const bloomId = (await portalApi(page).listClients()).find(({ client }) => client.name === 'Bloom Bakery')!.client
      .id;
    await page.goto(`${local.server.organizationUrl()}/clients/${bloomId}?tab=team`);
    await page.getByRole('button', { name: 'Add team member' }).click();
    const dialog = page.getByRole('dialog', { name: 'Invite to team' });
    await dialog.getByPlaceholder('Name').fill('Cleo');
    await dialog.getByPlaceholder('Client email').fill('client@acme.test');
    await dialog.getByRole('button', { name: 'Invite' }).click();
    expect(await dialog.getByRole('alert').innerText()).toBe('Already a member of Acme Co.');
    expect(await dialog.getByPlaceholder('Name').inputValue()).toBe('Cleo');
  });

  it("edits a client user's permissions and removes them", async () => {
    const page = await openAcmeTeam();
    await rowAction(page, 'Rosa Green', 'Edit permissions');
    const edit = page.getByRole('dialog', { name: 'Edit permissions' });
    const download = edit.getByRole('checkbox', { name: 'Download files' });
    expect(await edit.getByRole('checkbox', { name: 'Upload files' }).isChecked()).toBe(true);
    expect(await download.isChecked()).toBe(false);
    await download.click();
    await edit.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Permissions updated').waitFor();
    await rowOf(page, 'Rosa Green').getByText('View files, Comment on files, Download files, Upload files').waitFor();
    const stored = (await portalApi(page).listClientMembers(acmeId)).find(
      (member) => member.email === INVITEE.toLowerCase(),
    );
    expect(stored?.permissions).toEqual({ comment: true, download: true, upload: true });

    await rowAction(page, 'Rosa Green', 'Remove from team');
    const confirm = page.getByRole('dialog', { name: 'Remove from team?' });
    await confirm.getByText(/^Rosa Green will lose access to this Client's files and comments\./).waitFor();
    await confirm.getByRole('button', { name: 'Remove' }).click();
    await page.getByText('Removed from team').waitFor();
    await rowOf(page, 'Rosa Green').waitFor({ state: 'detached' });
    await rowOf(page, 'Cleo Acme').waitFor();
    const left = await portalApi(page).listClientMembers(acmeId);
    expect(left.map((member) => member.email)).not.toContain(INVITEE.toLowerCase());
  });
});

describe("the organisation's team page", () => {
  it('is read-only for a team member, without client users and without "Add team member"', async () => {
    const page = await openAs('member@studio-north.test', '/organization-settings/team');
    await page.getByTestId('member-row').first().waitFor();
    const rows = await page.getByTestId('member-row').allInnerTexts();
    expect(rows.some((row) => row.includes('Ada North'))).toBe(true);
    expect(rows.some((row) => row.includes('Milo Member'))).toBe(true);
    expect(rows.some((row) => row.includes('Cleo Acme'))).toBe(false);
    expect(await page.getByRole('button', { name: 'Open actions menu' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Add team member' }).count()).toBe(0);
  });

  it("lets an admin manage team members but never an admin's row", async () => {
    const page = await openAs(ADMIN, '/organization-settings/team');
    await rowOf(page, 'Milo Member').getByRole('button', { name: 'Open actions menu' }).waitFor();
    expect(await rowOf(page, 'Ada North').getByRole('button', { name: 'Open actions menu' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Add team member' }).waitFor();
  });
});
