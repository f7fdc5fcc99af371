// Uploads in Chromium against the local server with real bytes: a batch with its one summary
// notice, cancelling on the card, name conflicts and their server state, what the window does
// with files dropped on it, the gate's notices and the destination picker of the file list.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { FileVersion, FolderContents, PortalFile } from '../../../web/api/records/files';
import type { Project } from '../../../web/api/records/projects';
import { usePortalUnderTest } from '../support/browser';
import { portalApi, readDatabase } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
const SAMPLES = join(import.meta.dirname, '../../../build/samples');

interface Upload {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

async function sample(file: string, mimeType: string, name = file): Promise<Upload> {
  return { name, mimeType, buffer: await readFile(join(SAMPLES, file)) };
}

async function springCampaign(page: Page): Promise<Project> {
  const api = portalApi(page);
  const acme = (await api.listClients()).find((entry) => entry.client.name === 'Acme Co')!.client;
  return (await api.listProjects(acme.id)).find((project) => project.name === 'Spring campaign')!;
}

/** The admin on a new, empty folder of the demo project, its page loaded. */
async function adminInNewFolder(name: string) {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const api = portalApi(page);
  const project = await springCampaign(page);
  const folder = await api.call<{ id: string }>('POST', '/api/portal/folders', {
    name,
    parentFolderId: project.folderId,
  });
  await page.goto(`${local.server.organizationUrl()}/clients/${project.clientId}/projects/${project.id}/${folder.id}`);
  await page.getByText('Empty', { exact: true }).waitFor();
  return { page, api, project, folderId: folder.id };
}

const filesIn = async (page: Page, folderId: string): Promise<PortalFile[]> =>
  (await portalApi(page).call<FolderContents>('GET', `/api/portal/folders/contents?parentFolderId=${folderId}`)).files;

const namesAndSizes = (files: readonly PortalFile[]) =>
  files.map(({ name, sizeBytes }) => ({ name, sizeBytes })).sort((a, b) => a.name.localeCompare(b.name));

const chooseFiles = (page: Page, files: Upload[]) => page.getByTestId('upload-file-input').setInputFiles(files);

const notices = (page: Page) => page.locator('[data-sonner-toast]');

/** Waits for the notice and answers every notice shown then. */
async function noticesAfter(page: Page, text: string): Promise<string[]> {
  await notices(page).filter({ hasText: text }).waitFor();
  return notices(page).allInnerTexts();
}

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

describe('a batch of files', () => {
  it('uploads three files one by one and ends with one summary notice', async () => {
    const { page, folderId } = await adminInNewFolder('Batch');
    const files = await Promise.all([
      sample('brand-guidelines.pdf', 'application/pdf'),
      sample('hero.png', 'image/png'),
      sample('voiceover.mp3', 'audio/mpeg'),
    ]);
    await chooseFiles(page, files);
    expect(await noticesAfter(page, '3 files uploaded')).toEqual(['3 files uploaded']);
    expect(namesAndSizes(await filesIn(page, folderId))).toEqual(
      namesAndSizes(files.map((file) => ({ name: file.name, sizeBytes: file.buffer.length }) as PortalFile)),
    );
    // The card is gone with the batch and the folder lists what arrived.
    await page.getByRole('region', { name: 'voiceover.mp3' }).waitFor({ state: 'detached' });
    await page.getByRole('link', { name: 'hero.png', exact: true }).waitFor();
  });

  it('cancelling the active file on the card starts the next, and the cancelled one never arrives', async () => {
    const { page, folderId } = await adminInNewFolder('Cancelled');
    // The first transfer is held on its way to the storage, so it is still running when cancelled.
    let held: (route: Route) => void = () => undefined;
    const firstHeld = new Promise<Route>((resolve) => (held = resolve));
    let transfers = 0;
    await page.route('**/storage/**', async (route) => {
      transfers += 1;
      if (transfers === 1) held(route);
      else await route.continue();
    });
    await chooseFiles(page, [
      await sample('teaser.mp4', 'video/mp4'),
      await sample('brand-guidelines.pdf', 'application/pdf'),
    ]);
    await firstHeld;
    const card = page.getByRole('region', { name: 'teaser.mp4' });
    await card.getByText(/^Uploading .* \/ 95.6 KB$/).waitFor();
    expect(await card.getByRole('list', { name: 'Waiting to upload' }).innerText()).toContain('brand-guidelines.pdf');
    await card.getByRole('button', { name: 'Cancel', exact: true }).click();

    expect(await noticesAfter(page, 'brand-guidelines.pdf uploaded')).toEqual(['brand-guidelines.pdf uploaded']);
    expect((await filesIn(page, folderId)).map((file) => file.name)).toEqual(['brand-guidelines.pdf']);
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  });
});

describe('a name that is taken in the folder', () => {
  const dialogOf = (page: Page) => page.getByRole('dialog', { name: '"brief.pdf" already exists' });

  /** The folder holds the admin's brief.pdf; the same name is chosen again with other bytes. */
  async function uploadTwice(folderName: string) {
    const setup = await adminInNewFolder(folderName);
    const { page, folderId } = setup;
    await chooseFiles(page, [await sample('scan.pdf', 'application/pdf', 'brief.pdf')]);
    await notices(page).filter({ hasText: 'brief.pdf uploaded' }).waitFor();
    const [first] = await filesIn(page, folderId);
    const second = await sample('brand-guidelines.pdf', 'application/pdf', 'brief.pdf');
    await chooseFiles(page, [second]);
    const dialog = dialogOf(page);
    await dialog.waitFor();
    return { ...setup, first: first!, second, dialog };
  }

  it('offers Replace, Add as new version and Keep both, the first chosen', async () => {
    const { page, folderId, first, dialog } = await uploadTwice('Offered');
    const options = dialog.getByRole('radio');
    expect(await options.evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value))).toEqual([
      'replace',
      'add-version',
      'keep-both',
    ]);
    expect(await dialog.getByRole('radio', { name: 'Replace' }).isChecked()).toBe(true);
    // Cancel drops the file: nothing changes on the server.
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await filesIn(page, folderId)).toEqual([first]);
  });

  it('keeps its question when the screen is left, and the page asks before it is closed', async () => {
    const { page, folderId, first, dialog } = await uploadTwice('Left behind');
    await dialog.getByRole('radio', { name: 'Keep both' }).click();
    // Another screen opens inside the page, as a link of the side rail would, while the question
    // is open (a press outside the dialog would answer it).
    await page.evaluate(() => {
      history.pushState(null, '', '/files');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.getByTestId('portal-breadcrumb').getByText('All files').first().waitFor();
    await dialog.waitFor();

    const asked = page.waitForEvent('dialog');
    await page.close({ runBeforeUnload: true });
    const leaving = await asked;
    expect(leaving.type()).toBe('beforeunload');
    await leaving.dismiss();

    const confirmed = page.waitForResponse((response) => response.url().endsWith('/api/portal/files/upload-confirm'));
    await dialog.getByRole('button', { name: 'Confirm' }).click();
    await confirmed;
    expect((await filesIn(page, folderId)).map((file) => file.name).sort()).toEqual(['brief (1).pdf', first.name]);
    await page.close();
  });

  interface Outcome {
    first: PortalFile;
    files: PortalFile[];
    newSize: number;
    versionsOf: (fileId: string) => Promise<FileVersion[]>;
  }
  const outcomes: [string, (outcome: Outcome) => Promise<void>][] = [
    [
      'Replace',
      async ({ first, files, newSize }) => {
        expect(files.map(({ name, sizeBytes }) => ({ name, sizeBytes }))).toEqual([
          { name: 'brief.pdf', sizeBytes: newSize },
        ]);
        expect(files[0]!.id).not.toBe(first.id);
        // The old file is kept, archived.
        expect(
          await readDatabase(local.server, `SELECT archived_at IS NOT NULL FROM files WHERE id = '${first.id}'`),
        ).toBe('1');
      },
    ],
    [
      'Add as new version',
      async ({ first, files, newSize, versionsOf }) => {
        expect(files.map(({ id, name, sizeBytes }) => ({ id, name, sizeBytes }))).toEqual([
          { id: first.id, name: 'brief.pdf', sizeBytes: newSize },
        ]);
        const versions = (await versionsOf(first.id)).map(({ versionNumber, sizeBytes }) => ({
          versionNumber,
          sizeBytes,
        }));
        expect(versions.sort((a, b) => a.versionNumber - b.versionNumber)).toEqual([
          { versionNumber: 1, sizeBytes: first.sizeBytes },
          { versionNumber: 2, sizeBytes: newSize },
        ]);
      },
    ],
    [
      'Keep both',
      async ({ first, files, newSize }) => {
        expect(namesAndSizes(files)).toEqual([
          { name: 'brief (1).pdf', sizeBytes: newSize },
          { name: 'brief.pdf', sizeBytes: first.sizeBytes },
        ]);
        expect(files.find((file) => file.name === 'brief.pdf')!.id).toBe(first.id);
      },
    ],
  ];

  it.each(outcomes)('%s gives the right server state', async (option, expectOutcome) => {
    const { page, api, folderId, first, second, dialog } = await uploadTwice(option);
    await dialog.getByRole('radio', { name: option }).check();
    const confirmed = page.waitForResponse((response) => response.url().endsWith('/api/portal/files/upload-confirm'));
    await dialog.getByRole('button', { name: 'Confirm' }).click();
    expect(await (await confirmed).json()).toEqual({ success: true });
    await expectOutcome({
      first,
      files: await filesIn(page, folderId),
      newSize: second.buffer.length,
      versionsOf: (fileId) => api.call<FileVersion[]>('GET', `/api/portal/files/${fileId}/versions`),
    });
  });
});

describe('a name taken only by a client’s upload', () => {
  it('offers Keep both alone when the admin uploads through the picker', async () => {
    const page = await local.browser.signedInPage(ADMIN);
    await page.goto(`${local.server.organizationUrl()}/files`);
    await page.getByRole('button', { name: 'Upload' }).waitFor();
    const project = await springCampaign(page);
    const before = await filesIn(page, project.folderId);
    expect(before.filter((file) => file.name === 'voiceover.mp3').map((file) => file.uploadedByRole)).toEqual([
      'client',
    ]);

    const upload = await sample('voiceover.mp3', 'audio/mpeg');
    await chooseFiles(page, [upload]);
    const picker = page.getByRole('dialog', { name: 'Choose where to upload' });
    await picker.getByRole('combobox', { name: 'Client' }).click();
    await page.getByRole('option', { name: 'Acme Co' }).click();
    await picker.getByRole('combobox', { name: 'Project' }).click();
    await page.getByRole('option', { name: 'Spring campaign' }).click();
    await picker.getByRole('button', { name: 'Upload here' }).click();

    const dialog = page.getByRole('dialog', { name: '"voiceover.mp3" already exists' });
    await dialog.waitFor();
    expect(await dialog.getByRole('radio').count()).toBe(1);
    expect(await dialog.getByRole('radio', { name: 'Keep both' }).isChecked()).toBe(true);
    await dialog.getByRole('button', { name: 'Confirm' }).click();
    await notices(page).filter({ hasText: 'voiceover.mp3 uploaded' }).waitFor();

    const after = await filesIn(page, project.folderId);
    const added = after.filter((file) => !before.some((old) => old.id === file.id));
    expect(added.map(({ name, sizeBytes, uploadedByRole }) => ({ name, sizeBytes, uploadedByRole }))).toEqual([
      { name: 'voiceover (1).mp3', sizeBytes: upload.buffer.length, uploadedByRole: 'admin' },
    ]);
  });
});
