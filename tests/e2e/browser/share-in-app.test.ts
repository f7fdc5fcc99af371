// Sharing through the screens only, in Chromium against the local server with the demo data: the
// admin shares a draft for a decision from its row with a note, the client (a browser context of
// their own) approves it on the file page, the admin sees the decision, shares a version in review
// again and withdraws it.
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CHROMIUM_FLAGS } from '../../../scripts/lib/chromium.mjs';
import { signInInBrowser } from '../support/browser';
import { startLocalServer, type LocalServer } from '../support/local-server';

const ADMIN = 'admin@studio-north.test';
const CLIENT = 'client@acme.test';
const NOTE = 'Please check the pricing page.';

let server: LocalServer;
let browser: Browser;

beforeAll(async () => {
  server = await startLocalServer();
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_FLAGS, `--ignore-certificate-errors-spki-list=${server.tls.spki}`],
  });
});

afterAll(async () => {
  await browser?.close();
  await server?.stop();
});

/** A signed-in tab in a context of its own, so the two people keep separate sessions side by side. */
async function signedIn(email: string): Promise<Page> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signInInBrowser(page, server, email);
  await page.waitForURL((url) => url.pathname === '/files');
  return page;
}

const rowNamed = (page: Page, name: string) =>
  page.getByTestId('file-browser-row').filter({ has: page.getByRole('link', { name, exact: true }) });

const badgeOf = (page: Page, name: string, label: string) => rowNamed(page, name).getByText(label, { exact: true });

async function openProjectFromSidebar(page: Page, projectName: string): Promise<void> {
  await page.getByTestId('sidebar-projects').getByRole('link', { name: projectName }).click();
  await rowNamed(page, 'teaser.mp4').waitFor();
}

const mailsAbout = async (fileName: string) =>
  (await server.outbox()).filter((message) => message.to === CLIENT && message.subject.includes(fileName));

describe('sharing in the app', () => {
  it('shares a draft for a decision, the client approves it, and a review is shared again and withdrawn', async () => {
    const admin = await signedIn(ADMIN);
    await openProjectFromSidebar(admin, 'Spring campaign');
    await badgeOf(admin, 'proposal.docx', 'Draft').waitFor();

    await rowNamed(admin, 'proposal.docx').getByRole('button', { name: 'Share', exact: true }).click();
    const sheet = admin.getByRole('dialog', { name: 'Share proposal.docx' });
    expect(await sheet.getByRole('radio', { name: /^A decision/ }).isChecked()).toBe(true);
    await sheet.getByLabel('Note (optional)').fill(`  ${NOTE}\n`);
    await sheet.getByRole('button', { name: 'Share', exact: true }).click();
    await sheet.waitFor({ state: 'detached' });
    await badgeOf(admin, 'proposal.docx', 'In review').waitFor();
    await badgeOf(admin, 'proposal.docx', 'Draft').waitFor({ state: 'detached' });
    await expect
      .poll(async () => (await mailsAbout('proposal.docx')).map((mail) => mail.text).join('\n'))
      .toContain(NOTE);

    const client = await signedIn(CLIENT);
    await openProjectFromSidebar(client, 'Spring campaign');
    await badgeOf(client, 'proposal.docx', 'In review').waitFor();
    await rowNamed(client, 'proposal.docx').getByRole('link', { name: 'proposal.docx', exact: true }).click();
    await client.getByRole('heading', { name: 'proposal.docx' }).waitFor();
    await client.getByRole('button', { name: 'Approve' }).click();
    await client.getByText('Approved', { exact: true }).waitFor();
    await client.getByRole('button', { name: 'Approve' }).waitFor({ state: 'detached' });

    await admin.reload();
    await badgeOf(admin, 'proposal.docx', 'Approved').waitFor();
    // A decided review stays: its menu no longer offers to withdraw it.
    await rowNamed(admin, 'proposal.docx').getByRole('button', { name: 'Open actions menu' }).click();
    await admin.getByRole('menuitem', { name: 'Copy link' }).waitFor();
    expect(await admin.getByRole('menuitem', { name: 'Withdraw' }).count()).toBe(0);
    await admin.keyboard.press('Escape');

    // hero.png waits for the client's decision: sharing it for one again only notifies them again.
    await badgeOf(admin, 'hero.png', 'In review').waitFor();
    const heroMails = (await mailsAbout('hero.png')).length;
    await rowNamed(admin, 'hero.png').getByRole('button', { name: 'Share', exact: true }).click();
    const again = admin.getByRole('dialog', { name: 'Share hero.png' });
    await again
      .getByRole('status')
      .filter({ hasText: 'The client can already see this version. Sharing again just sends another notification.' })
      .waitFor();
    await again.getByRole('button', { name: 'Share again' }).click();
    await again.waitFor({ state: 'detached' });
    await expect.poll(async () => (await mailsAbout('hero.png')).length).toBe(heroMails + 1);
    await badgeOf(admin, 'hero.png', 'In review').waitFor();

    await rowNamed(admin, 'hero.png').getByRole('button', { name: 'Open actions menu' }).click();
    await admin.getByRole('menuitem', { name: 'Withdraw' }).click();
    await badgeOf(admin, 'hero.png', 'In review').waitFor({ state: 'detached' });
    await badgeOf(admin, 'hero.png', 'Draft').waitFor();

    // The client's list follows: the withdrawn version is gone from it, the approved one stays.
    await client.goBack();
    await rowNamed(client, 'proposal.docx').waitFor();
    await client.reload();
    await badgeOf(client, 'proposal.docx', 'Approved').waitFor();
    await rowNamed(client, 'hero.png').waitFor({ state: 'detached' });
  });
});
