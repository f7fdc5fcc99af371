// Uploads in Chromium against the local server: what the window does with files dropped on it,
// the gate's notices and the destination picker of the organisation's file list.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();

async function openFiles(email: string): Promise<Page> {
  const page = await local.browser.signedInPage(email);
  await page.goto(`${local.server.organizationUrl()}/files`);
  // The screen is loaded on demand: its list's breadcrumb shows once it listens for drops.
  await page.getByTestId('portal-breadcrumb').getByText('All files').first().waitFor();
  return page;
}

/**
 * Drags files from outside the page onto its body as the web view reports it, and answers
 * whether the page took over each event (a default not prevented would open the file).
 */
function dropFiles(page: Page, files: { name: string; type: string; text: string }[]): Promise<boolean[]> {
  return page.evaluate((entries) => {
    const data = new DataTransfer();
    for (const { name, type, text } of entries) data.items.add(new File([text], name, { type }));
    return ['dragenter', 'dragover', 'drop'].map((type) => {
      const event = new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    });
  }, files);
}

const PDF = { name: 'brief.pdf', type: 'application/pdf', text: '%PDF-1.4\n%%EOF\n' };

describe('dropping files on the window', () => {
  it('does nothing where the user may not upload, and the page stays', async () => {
    const page = await openFiles('member@studio-north.test');
    const before = page.url();
    expect(await dropFiles(page, [PDF])).toEqual([true, true, true]);
    expect(page.url()).toBe(before);
    expect(await page.getByText('Drop files to upload').count()).toBe(0);
    expect(await page.getByRole('dialog').count()).toBe(0);
    await page.getByRole('navigation', { name: 'Portal' }).waitFor();
  });

  it('on the admins’ file list: refused files get their notice, the rest wait for a destination', async () => {
    const page = await openFiles('admin@studio-north.test');
    const api = portalApi(page);
    const client = await api.createClient('Drop Test Client');
    const archived = await api.createProject(client.id, 'Old campaign');
    await api.call('POST', `/api/portal/projects/${archived.id}/archive`);
    await api.createProject(client.id, 'Launch film');
    // The client list is cached fresh from the first load: load the page again to see the new one.
    await page.reload();
    await page.getByRole('button', { name: 'Upload' }).waitFor();
    expect(await dropFiles(page, [{ name: 'setup.exe', type: 'application/x-msdownload', text: 'MZ' }, PDF])).toEqual([
      true,
      true,
      true,
    ]);
    await page.getByText('setup.exe: unsupported file type').waitFor();
    const picker = page.getByRole('dialog', { name: 'Choose where to upload' });
    await picker.waitFor();
    const uploadHere = picker.getByRole('button', { name: 'Upload here' });
    expect(await uploadHere.isDisabled()).toBe(true);
    expect(await picker.getByRole('combobox', { name: 'Project' }).isDisabled()).toBe(true);

    await picker.getByRole('combobox', { name: 'Client' }).click();
    await page.getByRole('option', { name: 'Drop Test Client' }).click();
    await picker.getByRole('combobox', { name: 'Project' }).click();
    // Archived projects are not offered.
    expect(await page.getByRole('option').allInnerTexts()).toEqual(['Launch film']);
    await page.getByRole('option', { name: 'Launch film' }).click();
    expect(await uploadHere.isDisabled()).toBe(false);

    // Closing without a choice discards the files; the next opening starts from nothing.
    await picker.getByRole('button', { name: 'Close' }).click();
    await picker.waitFor({ state: 'detached' });
    await dropFiles(page, [PDF]);
    await picker.waitFor();
    expect(await picker.getByRole('combobox', { name: 'Client' }).innerText()).toBe('Select a client');
  });
});
