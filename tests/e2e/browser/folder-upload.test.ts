// Folder uploads in Chromium against the local server: a folder chosen with "Upload folder" is
// rebuilt on the server with its files, and a dropped folder whose name is taken is replaced
// only after the user agrees, its old content archived first.
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import type { FolderContents } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { dispatchFolderDrop } from '../support/folder-drop';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
const PDF_BYTES = '%PDF-1.4\n%%EOF\n';

const scratch = mkdtemp(join(tmpdir(), 'vellumdesk-folder-upload-'));
afterAll(async () => rm(await scratch, { recursive: true, force: true }));

/** Writes files (path → text) under a fresh folder on disk and gives that folder's path. */
async function folderOnDisk(name: string, files: Record<string, string>): Promise<string> {
  const root = join(await scratch, `${Date.now()}`, name);
  for (const [path, text] of Object.entries(files)) {
    await mkdir(dirname(join(root, path)), { recursive: true });
    await writeFile(join(root, path), text);
  }
  return root;
}

/** A fresh client's fresh project, opened as the admin. */
async function openNewProject(projectName: string) {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const api = portalApi(page);
  const client = await api.createClient(`${projectName} client`);
  const project = await api.createProject(client.id, projectName);
  await page.goto(`${local.server.organizationUrl()}/clients/${client.id}/projects/${project.id}`);
  await page.getByRole('button', { name: 'Add' }).waitFor();
  return { page, project };
}

/** Every live entry under a folder, as paths; folders end with "/". */
async function treeOnServer(page: Page, folderId: string, prefix = ''): Promise<string[]> {
  const { folders, files } = await portalApi(page).call<FolderContents>(
    'GET',
    `/api/portal/folders/contents?parentFolderId=${folderId}`,
  );
  const below = await Promise.all(
    folders.map(async (folder) => [
      `${prefix}${folder.name}/`,
      ...(await treeOnServer(page, folder.id, `${prefix}${folder.name}/`)),
    ]),
  );
  return [...files.map((file) => `${prefix}${file.name}`), ...below.flat()].sort();
}

async function chooseFolder(page: Page, path: string) {
  await page.getByRole('button', { name: 'Add' }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: 'Upload folder' }).click();
  await (await chooser).setFiles(path);
}

const dropFolder = (page: Page, name: string, files: Record<string, string>) =>
  page.evaluate(`(${dispatchFolderDrop.toString()})(${JSON.stringify(name)}, ${JSON.stringify(files)})`);

describe('uploading folders', () => {
  it('rebuilds a folder of three levels chosen with "Upload folder", every file in its place', async () => {
    const { page, project } = await openNewProject('Folder upload');
    const path = await folderOnDisk('Campaign', {
      'brief.pdf': PDF_BYTES,
      'notes.txt': 'Round one',
      'Print/poster.pdf': PDF_BYTES,
      'Print/Proofs/proof-1.pdf': PDF_BYTES,
      'Print/Proofs/proof-2.txt': 'second proof',
      'Social/caption.md': '# Caption',
    });
    await chooseFolder(page, path);
    const expected = [
      'Campaign/',
      'Campaign/Print/',
      'Campaign/Print/Proofs/',
      'Campaign/Print/Proofs/proof-1.pdf',
      'Campaign/Print/Proofs/proof-2.txt',
      'Campaign/Print/poster.pdf',
      'Campaign/Social/',
      'Campaign/Social/caption.md',
      'Campaign/brief.pdf',
      'Campaign/notes.txt',
    ];
    await expect.poll(() => treeOnServer(page, project.folderId), { timeout: 30_000 }).toEqual(expected);
    await page.getByText('6 files uploaded').waitFor();
    await page.getByRole('link', { name: 'Campaign', exact: true }).waitFor();
  });

  it('asks before overwriting a dropped folder that exists: declined it is skipped, accepted the old content is archived', async () => {
    const { page, project } = await openNewProject('Folder drop');
    await chooseFolder(page, await folderOnDisk('Assets', { 'old.pdf': PDF_BYTES, 'Drafts/draft.pdf': PDF_BYTES }));
    const before = ['Assets/', 'Assets/Drafts/', 'Assets/Drafts/draft.pdf', 'Assets/old.pdf'];
    await expect.poll(() => treeOnServer(page, project.folderId), { timeout: 30_000 }).toEqual(before);

    const dropped = {
      'new-1.pdf': PDF_BYTES,
      'new-2.pdf': PDF_BYTES,
      'new-3.pdf': PDF_BYTES,
      'Final/final.pdf': PDF_BYTES,
    };
    const question = page.getByRole('dialog', { name: '"Assets" already exists — overwrite it?' });
    await dropFolder(page, 'Assets', dropped);
    await question.waitFor();
    await question.getByRole('button', { name: 'Cancel' }).click();
    await page.getByText('"Assets" was skipped because it already exists.').waitFor();
    expect(await treeOnServer(page, project.folderId)).toEqual(before);

    await dropFolder(page, 'Assets', dropped);
    await question.getByRole('button', { name: 'Overwrite' }).click();
    await expect
      .poll(() => treeOnServer(page, project.folderId), { timeout: 30_000 })
      .toEqual([
        'Assets/',
        'Assets/Final/',
        'Assets/Final/final.pdf',
        'Assets/new-1.pdf',
        'Assets/new-2.pdf',
        'Assets/new-3.pdf',
      ]);

    // The old content is archived, not deleted.
    const { stdout } = await promisify(execFile)('sqlite3', [
      join(local.server.dataDir, 'vellumdesk.db'),
      "SELECT name, archived_at IS NOT NULL FROM files WHERE name IN ('old.pdf', 'draft.pdf') " +
        'UNION ALL SELECT name, archived_at IS NOT NULL FROM folders ' +
        // The demo data has a "Drafts" folder of its own elsewhere.
        "WHERE name = 'Drafts' AND parent_id IN (SELECT id FROM folders WHERE name = 'Assets') ORDER BY 1",
    ]);
    expect(stdout.trim().split('\n')).toEqual(['Drafts|1', 'draft.pdf|1', 'old.pdf|1']);
  });
});
