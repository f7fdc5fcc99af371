// Moving folders and files in Chromium against the local server: by the move dialog with a name
// clash (Keep both, Replace), by dragging rows onto folder rows and crumbs with the mouse and
// with the keyboard, and a folder that may not go into its own subfolder.
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Folder, FolderContents } from '../../../web/api/records/files';
import { usePortalUnderTest } from '../support/browser';
import { portalApi } from '../support/portal-api';

const local = usePortalUnderTest();
const ADMIN = 'admin@studio-north.test';
const MEMBER = 'member@studio-north.test';

/** A fresh project of Bloom Bakery for one test, so that tests do not see each other's moves. */
async function freshProject(name: string) {
  const page = await local.browser.signedInPage(ADMIN);
  await page.goto(`${local.server.organizationUrl()}/files`);
  const api = portalApi(page);
  const client = (await api.listClients()).find((entry) => entry.client.name === 'Bloom Bakery')!.client;
  const project = await api.createProject(client.id, name);
  const folder = (folderName: string, parentFolderId = project.folderId) =>
    api.call<Folder>('POST', '/api/portal/folders', { name: folderName, parentFolderId });
  const contents = (folderId: string) =>
    api.call<FolderContents>('GET', `/api/portal/folders/contents?parentFolderId=${folderId}`);
  const open = async (folderId?: string) => {
    const path = `/clients/${client.id}/projects/${project.id}${folderId ? `/${folderId}` : ''}`;
    await page.goto(`${local.server.organizationUrl()}${path}`);
  };
  return {
    page,
    api,
    project,
    folder,
    contents,
    open,
    upload: (fileName: string, folderId = project.folderId) => uploadText(page, fileName, folderId),
  };
}

/** Uploads a small text file the way the UI does: ticket, bytes to storage, confirmation. */
async function uploadText(page: Page, fileName: string, folderId: string): Promise<string> {
  return page.evaluate(
    async ({ fileName, folderId }) => {
      const post = async (path: string, body: unknown) => {
        const response = await fetch(path, {
          method: 'POST',
          credentials: 'include',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify(body),
        });
        const answer = (await response.json()) as Record<string, unknown>;
        if ('error' in answer) throw new Error(`${path}: ${JSON.stringify(answer)}`);
        return answer;
      };
      const bytes = new Blob([`${fileName} ${crypto.randomUUID()}`], { type: 'text/plain' });
      const ticket = (await post('/api/portal/files/upload-url', {
        fileName,
        contentType: 'text/plain',
        folderId,
      })) as {
        uploadUrl: string;
        method: string;
        headers: Record<string, string>;
        fileId: string;
        fileVersionId: string;
        storageKey: string;
      };
      const sent = await fetch(ticket.uploadUrl, { method: ticket.method, headers: ticket.headers, body: bytes });
      if (!sent.ok) throw new Error(`storage answered ${sent.status}`);
      await post('/api/portal/files/upload-confirm', {
        fileName,
        contentType: 'text/plain',
        fileId: ticket.fileId,
        fileVersionId: ticket.fileVersionId,
        storageKey: ticket.storageKey,
        folderId,
      });
      return ticket.fileId;
    },
    { fileName, folderId },
  );
}

const rowNamed = (page: Page, name: string) =>
  page.getByTestId('file-browser-row').filter({ has: page.getByRole('link', { name, exact: true }) });

async function openRowMenu(page: Page, name: string) {
  await rowNamed(page, name).getByRole('button', { name: 'Open actions menu' }).click();
}

/** Drags with the mouse from the middle of one element to the middle of another, in small steps. */
async function dragWithMouse(page: Page, from: Locator, to: Locator) {
  const start = (await from.boundingBox())!;
  await page.mouse.move(start.x + 40, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + 40, start.y + start.height / 2 + 12, { steps: 4 });
  await page.getByTestId('dragged-row').waitFor();
  const end = (await to.boundingBox())!;
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 12 });
  await expect.poll(() => to.getAttribute('data-drop-over')).not.toBeNull();
  await page.mouse.up();
}

const namesIn = async (contents: Promise<FolderContents>) => (await contents).files.map((file) => file.name).sort();

describe('the move dialog', () => {
  it('keeps both as "name (1).ext", then replaces, archiving the file that was there', async () => {
    const { page, folder, contents, open, upload, project } = await freshProject('Moves by dialog');
    const round = await folder('Round 1');
    await upload('notes.txt', round.id);
    await upload('notes.txt');
    await open();

    await openRowMenu(page, 'notes.txt');
    await page.getByRole('menuitem', { name: 'Move...' }).click();
    const dialog = page.getByRole('dialog', { name: 'Move notes.txt' });
    await dialog.getByRole('button', { name: 'Round 1' }).click();
    await dialog.getByTestId('move-dialog-path').getByText('Round 1').waitFor();
    await dialog.getByText('No folders here').waitFor();
    await dialog.getByRole('button', { name: 'Move here' }).click();
    const clash = page.getByRole('dialog', { name: '"notes.txt" already exists' });
    // Replace is the preselected answer.
    expect(await clash.getByRole('radio', { name: 'Replace' }).isChecked()).toBe(true);
    await clash.getByRole('radio', { name: 'Keep both' }).check();
    await clash.getByRole('button', { name: 'Confirm' }).click();
    await dialog.waitFor({ state: 'detached' });
    await rowNamed(page, 'notes.txt').waitFor({ state: 'detached' });
    expect(await namesIn(contents(round.id))).toEqual(['notes (1).txt', 'notes.txt']);
    expect(await namesIn(contents(project.folderId))).toEqual([]);

    const replacing = await upload('notes.txt');
    const replaced = (await contents(round.id)).files.find((file) => file.name === 'notes.txt')!.id;
    await open();
    await openRowMenu(page, 'notes.txt');
    await page.getByRole('menuitem', { name: 'Move...' }).click();
    await dialog.getByRole('button', { name: 'Round 1' }).click();
    await dialog.getByText('No folders here').waitFor();
    await dialog.getByRole('button', { name: 'Move here' }).click();
    await clash.getByRole('button', { name: 'Confirm' }).click();
    await dialog.waitFor({ state: 'detached' });
    const after = (await contents(round.id)).files;
    expect(after.map((file) => file.name).sort()).toEqual(['notes (1).txt', 'notes.txt']);
    expect(after.find((file) => file.name === 'notes.txt')!.id).toBe(replacing);
    expect(after.some((file) => file.id === replaced)).toBe(false);
  });

  it('never offers the folder being moved, and says so when its own subfolder is chosen anyway', async () => {
    const { page, api, folder, open } = await freshProject('Moves into itself');
    const outer = await folder('Outer');
    const inner = await folder('Inner', outer.id);
    const other = await folder('Other');
    await open();

    await openRowMenu(page, 'Outer');
    await page.getByRole('menuitem', { name: 'Move...' }).click();
    const dialog = page.getByRole('dialog', { name: 'Move Outer' });
    const list = dialog.getByRole('list', { name: 'Folders' });
    await list.getByRole('button', { name: 'Other' }).waitFor();
    expect(await list.getByRole('button').allTextContents()).toEqual(['Other']);

    // Someone else moves "Other" into Outer's subfolder while the dialog shows it.
    await list.getByRole('button', { name: 'Other' }).click();
    await dialog.getByText('No folders here').waitFor();
    await api.call('PATCH', `/api/portal/folders/${other.id}`, { parentFolderId: inner.id });
    await dialog.getByRole('button', { name: 'Move here' }).click();
    await dialog.getByRole('alert').filter({ hasText: "A folder can't be moved into its own subfolder." }).waitFor();
    expect(await dialog.isVisible()).toBe(true);
  });
});

describe('dragging rows', () => {
  it('drops a file on a folder row, then on the crumb of the project, with the mouse', async () => {
    const { page, folder, contents, open, upload, project } = await freshProject('Moves by mouse');
    const inbox = await folder('Inbox');
    const file = await upload('brief.txt');
    await open();

    await dragWithMouse(page, rowNamed(page, 'brief.txt'), rowNamed(page, 'Inbox'));
    await rowNamed(page, 'brief.txt').waitFor({ state: 'detached' });
    expect((await contents(inbox.id)).files.map((entry) => entry.id)).toEqual([file]);

    await page.getByRole('link', { name: 'Inbox', exact: true }).click();
    await rowNamed(page, 'brief.txt').waitFor();
    const projectCrumb = page
      .getByTestId('portal-breadcrumb')
      .getByRole('listitem')
      .filter({ has: page.getByRole('link', { name: 'Moves by mouse' }) });
    await dragWithMouse(page, rowNamed(page, 'brief.txt'), projectCrumb);
    await rowNamed(page, 'brief.txt').waitFor({ state: 'detached' });
    expect((await contents(project.folderId)).files.map((entry) => entry.id)).toEqual([file]);
  });

  it("drops a member's own file on a folder crumb of the All files folder view, not on its top level", async () => {
    const { api, folder, project } = await freshProject('Moves in all files');
    const inbox = await folder('Inbox');
    // A member who may upload moves the files they added; the admin's All files is a flat list.
    const member = (await api.listMembers()).find((entry) => entry.email === MEMBER)!;
    await api.call('PATCH', `/api/portal/members/${member.id}/permissions`, {
      permissions: { ...member.permissions, upload: true },
    });
    const page = await local.browser.signedInPage(MEMBER);
    const file = await uploadText(page, 'brief.txt', inbox.id);
    await page.goto(`${local.server.organizationUrl()}/files/${inbox.id}`);
    await rowNamed(page, 'brief.txt').waitFor();

    const crumb = (name: string) =>
      page
        .getByTestId('portal-breadcrumb')
        .getByRole('listitem')
        .filter({ has: page.getByRole('link', { name }) });
    // The top level holds no files: the drop says so and the file stays.
    await dragWithMouse(page, rowNamed(page, 'brief.txt'), crumb('Projects'));
    await page
      .locator('[data-sonner-toast]')
      .filter({ hasText: "brief.txt can't be moved here — files live in a project's folders." })
      .waitFor();
    await rowNamed(page, 'brief.txt').waitFor();
    await dragWithMouse(page, rowNamed(page, 'brief.txt'), crumb('Moves in all files'));
    await rowNamed(page, 'brief.txt').waitFor({ state: 'detached' });
    const there = await portalApi(page).call<FolderContents>(
      'GET',
      `/api/portal/folders/contents?parentFolderId=${project.folderId}`,
    );
    expect(there.files.map((entry) => entry.id)).toEqual([file]);
  });

  it('moves a file into a folder with the keyboard alone', async () => {
    const { page, folder, contents, open, upload } = await freshProject('Moves by keyboard');
    await folder('Archive');
    const later = await folder('Later');
    const file = await upload('plan.txt');
    await open();

    const handle = page.getByRole('button', { name: 'Drag plan.txt' });
    await handle.focus();
    await page.keyboard.press('Space');
    await page.getByTestId('dragged-row').waitFor();
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => rowNamed(page, 'Archive').getAttribute('data-drop-over')).not.toBeNull();
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => rowNamed(page, 'Later').getAttribute('data-drop-over')).not.toBeNull();
    await page.keyboard.press('Space');
    await rowNamed(page, 'plan.txt').waitFor({ state: 'detached' });
    expect((await contents(later.id)).files.map((entry) => entry.id)).toEqual([file]);
  });
});
