// Client uploads in Chromium against the local server: a client uploads on their Uploads page and
// deletes their own upload; the agency finds uploads on Received, filters, sorts and downloads.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { expectAccessible } from '../support/accessibility';
import { usePortalUnderTest } from '../support/browser';

const local = usePortalUnderTest();

// A 1×1 transparent PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

async function open(email: string, path: string): Promise<Page> {
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}${path}`);
  return page;
}

const table = (page: Page) => page.getByTestId('client-uploads-table');
const row = (page: Page, name: string) => page.getByTestId('client-upload-row').filter({ hasText: name });
const shownNames = (page: Page) => table(page).locator('tbody tr td:first-child').allInnerTexts();

describe('pages by role', () => {
  it.each([
    ['member@studio-north.test', '/received'],
    ['member@studio-north.test', '/files/mine'],
    ['admin@studio-north.test', '/files/mine'],
    ['client@acme.test', '/received'],
  ])('%s opening %s lands on /files', async (email, path) => {
    const page = await open(email, path);
    await page.waitForURL((url) => url.pathname === '/files');
  });
});

describe('a client upload from upload to Received', () => {
  it('the client uploads into their only project, the agency filters, sorts and downloads, the client deletes', async () => {
    const client = await open('client@acme.test', '/files/mine');
    await row(client, 'voiceover.mp3').waitFor();
    await expectAccessible(client, "the client's Uploads page");
    await client
      .getByTestId('upload-file-input')
      .setInputFiles({ name: 'sketch.png', mimeType: 'image/png', buffer: PNG });
    // One active project: no picker, the upload lands in its top folder and in the list.
    await row(client, 'sketch.png').waitFor();
    expect(await client.getByRole('dialog').count()).toBe(0);
    expect(await row(client, 'sketch.png').getByRole('cell').nth(2).innerText()).toBe('Acme Co / Spring campaign');

    const admin = await open('admin@studio-north.test', '/received');
    await row(admin, 'sketch.png').waitFor();
    expect(await row(admin, 'sketch.png').getByRole('link', { name: 'Acme Co' }).getAttribute('href')).toMatch(
      /^\/clients\/[^/]+\/projects\/[^/]+\?tab=clientUploads$/,
    );
    expect(await row(admin, 'sketch.png').getByRole('link', { name: 'sketch.png' }).getAttribute('href')).toMatch(
      /\?returnTo=%2Freceived$/,
    );
    expect(await shownNames(admin)).toEqual(['sketch.png', 'voiceover.mp3']);
    await admin.getByRole('button', { name: 'Name' }).click();
    expect(await shownNames(admin)).toEqual(['voiceover.mp3', 'sketch.png']);
    await expectAccessible(admin, 'the Received page');

    await admin.getByRole('button', { name: 'Filters' }).click();
    await admin.getByRole('button', { name: 'Uploaded by' }).click();
    await admin.getByRole('checkbox', { name: 'Cleo Acme' }).click();
    await admin.getByRole('button', { name: 'Type' }).click();
    await admin.getByPlaceholder('Search type…').fill('ima');
    await admin.getByRole('checkbox', { name: 'Image' }).click();
    await expectAccessible(admin, 'the Received filters');
    await admin.keyboard.press('Escape');
    await admin.getByRole('button', { name: 'Type: Image' }).waitFor();
    expect(await shownNames(admin)).toEqual(['sketch.png']);

    // The signed address opens in a new window, which asks the storage for the bytes.
    const fetched = admin.context().waitForEvent('request', (request) => request.url().includes('/storage/'));
    await row(admin, 'sketch.png').getByRole('button', { name: 'Download' }).click();
    expect((await fetched).url()).toContain('disposition=attachment');

    await admin.getByRole('button', { name: 'Type: Image' }).click();
    await admin.getByRole('button', { name: 'Uploaded by: Cleo Acme' }).click();
    expect(await shownNames(admin)).toHaveLength(2);

    const mine = await open('client@acme.test', '/files/mine');
    await row(mine, 'sketch.png').getByRole('button', { name: 'Open file actions' }).click();
    await mine.getByRole('menuitem', { name: 'Delete' }).click();
    const question = mine.getByRole('dialog', { name: 'Delete this file?' });
    await question.getByRole('button', { name: 'Delete' }).click();
    await mine.getByText('File deleted').waitFor();
    await row(mine, 'sketch.png').waitFor({ state: 'detached' });
  });
});
