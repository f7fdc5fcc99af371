import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { NotRead } from '@/api/api-error';
import type { ClientListEntry } from '@/api/records/clients';
import type { Folder, PortalFile } from '@/api/records/files';
import { ADMIN, CLIENT, renderInPortal } from '@/testing/render-in-portal';
import { FilesRoute } from '@/workspace/files-route';
import { FileBrowser } from './file-browser';

const user = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const folder = (id: string, name: string): Folder => ({ id, name, isHome: false, clientId: null, projectId: null });
const file = (id: string, name: string, fields: Partial<PortalFile> = {}): PortalFile => ({
  id,
  name,
  mimeType: 'text/plain',
  sizeBytes: 10,
  lastModifiedAt: '2020-01-01T09:05:00Z',
  currentVersionId: `v-${id}`,
  shareStatus: 'draft',
  reviewDecision: null,
  uploadedByRole: 'admin',
  createdBy: 'u-admin',
  ownerName: 'Ada North',
  folderId: 'root',
  location: null,
  ...fields,
});

const UPLOADS = { addButton: false, addVersion: () => true, dragDrop: false, pickerUpload: false };

function showFolder(contents: { folders: Folder[]; files: PortalFile[] }, path = '/files/root') {
  vi.spyOn(apiClient, 'listFolderContents').mockResolvedValue(contents);
  vi.spyOn(apiClient, 'getFolderPath').mockResolvedValue([{ id: 'root', name: 'Spring campaign' }]);
  return renderInPortal(<FileBrowser canManage isAdmin membership={ADMIN} uploadCapabilities={UPLOADS} />, {
    path,
    route: '/files/:folderId?',
  });
}

const rowNames = () =>
  screen.getAllByTestId('file-browser-row').map((row) => within(row).getAllByRole('link')[0]!.textContent);

describe('the folder view', () => {
  it('sorts by the header cycle and keeps the sort in the address', async () => {
    const { router } = showFolder({
      folders: [folder('d1', 'Drafts')],
      files: [
        file('f1', 'b.txt', { lastModifiedAt: '2021-01-01T00:00:00Z' }),
        file('f2', 'a.txt', { lastModifiedAt: '2022-01-01T00:00:00Z' }),
      ],
    });
    await screen.findAllByTestId('file-browser-row');
    expect(rowNames()).toEqual(['Drafts', 'a.txt', 'b.txt']);
    const header = screen.getByRole('button', { name: 'Last modified' });
    await user.click(header);
    await waitFor(() => expect(rowNames()).toEqual(['a.txt', 'b.txt', 'Drafts']));
    expect(router.state.location.search).toBe('?sort=lastModifiedAt&dir=desc');
    await user.click(header);
    await user.click(header);
    await waitFor(() => expect(rowNames()).toEqual(['Drafts', 'a.txt', 'b.txt']));
    expect(router.state.location.search).toBe('');
  });

  it('leaves client uploads out and shows dates in the British form', async () => {
    showFolder({
      folders: [],
      files: [file('f1', 'ours.txt'), file('f2', 'theirs.txt', { uploadedByRole: 'client' })],
    });
    await screen.findAllByTestId('file-browser-row');
    expect(rowNames()).toEqual(['ours.txt']);
    expect(screen.getByText(/^1 January 2020 at \d\d:\d\d$/)).toBeTruthy();
  });

  it('selects with Shift across folders and files and clears when the folder changes', async () => {
    const { router } = showFolder({
      folders: [folder('d1', 'Drafts')],
      files: [file('f1', 'a.txt'), file('f2', 'b.txt'), file('f3', 'c.txt')],
    });
    const rows = await screen.findAllByTestId('file-browser-row');
    await user.click(within(rows[0]!).getByRole('checkbox'));
    await user.keyboard('{Shift>}');
    await user.click(rows[2]!);
    await user.keyboard('{/Shift}');
    expect(within(screen.getByTestId('selection-bar')).getByText('3 selected')).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: 'Select all' }).getAttribute('data-state')).toBe('indeterminate');
    // Names do not open while a selection exists.
    await user.click(screen.getByRole('link', { name: 'Drafts' }));
    expect(router.state.location.pathname).toBe('/files/root');
    await router.navigate('/files/d1');
    await waitFor(() => expect(screen.queryByTestId('selection-bar')).toBeNull());
  });

  it('shares a selection of folders and files, each version once, and clears it after', async () => {
    showFolder({ folders: [folder('d1', 'Drafts'), folder('d2', 'Finals')], files: [file('f1', 'a.txt')] });
    const shared = { fileId: 'f9', fileVersionId: 'v9', name: 'deep.pdf' };
    const underFolder = vi
      .spyOn(apiClient, 'listActiveVersionsUnderFolder')
      .mockResolvedValue([shared, { fileId: 'f1', fileVersionId: 'v-f1', name: 'a.txt' }]);
    await user.click(await screen.findByRole('checkbox', { name: 'Select all' }));
    await user.click(within(screen.getByTestId('selection-bar')).getByRole('button', { name: 'Share' }));
    const dialog = await screen.findByRole('dialog', { name: 'Share 2 files' });
    expect(underFolder.mock.calls.map(([id]) => id)).toEqual(['d1', 'd2']);
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByTestId('selection-bar')).toBeNull());
  });

  it.each([
    ['a.txt', 'a.md', true],
    ['a.txt', 'b.txt', false],
  ])('renaming %s to %s asks about the extension: %s', async (from, to, asks) => {
    showFolder({ folders: [], files: [file('f1', from)] });
    const rename = vi.spyOn(apiClient, 'renameFile').mockResolvedValue({});
    await user.click(await screen.findByRole('button', { name: `Rename ${from}` }));
    const field = screen.getByRole('textbox', { name: 'New name' });
    await user.clear(field);
    await user.type(field, `${to}{Enter}`);
    if (asks) {
      const dialog = await screen.findByRole('dialog', { name: 'Change the file extension?' });
      expect(dialog.textContent).toContain('You changed ".txt" to ".md".');
      expect(rename).not.toHaveBeenCalled();
      await user.click(within(dialog).getByRole('button', { name: 'Rename anyway' }));
    }
    await waitFor(() => expect(rename).toHaveBeenCalledWith('f1', to));
  });

  it('refuses a name with "/" under the field without asking the server', async () => {
    showFolder({ folders: [folder('d1', 'Drafts')], files: [] });
    const rename = vi.spyOn(apiClient, 'renameFolder');
    await user.click(await screen.findByRole('button', { name: 'Rename Drafts' }));
    const field = screen.getByRole('textbox', { name: 'New name' });
    await user.type(field, '/old{Enter}');
    expect((await screen.findByRole('alert')).textContent).toBe('Enter a valid name.');
    expect(rename).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(field);
  });

  it('opens a file with its row in the cache, as old as the list it came from', async () => {
    const { queryClient, router } = showFolder({ folders: [], files: [file('f1', 'a.txt', { folderId: 'sub' })] });
    await screen.findAllByTestId('file-browser-row');
    const listedAt = queryClient.getQueryState(['files', 'folder', 'root'])!.dataUpdatedAt;
    await new Promise((resolve) => setTimeout(resolve, 5));
    await user.click(screen.getByRole('link', { name: 'a.txt' }));
    expect(router.state.location.pathname).toBe('/files/file/f1');
    const seeded = queryClient.getQueryState<PortalFile>(['file', 'f1'])!;
    expect(seeded.data).toMatchObject({ id: 'f1', name: 'a.txt', folderId: 'root' });
    expect(seeded.dataUpdatedAt).toBe(listedAt);
  });

  it('archives a second row while the first one is still being archived; a running row waits', async () => {
    showFolder({ folders: [], files: [file('f1', 'a.txt'), file('f2', 'b.txt')] });
    const endings: (() => void)[] = [];
    const running = () => new Promise<NotRead>((resolve) => endings.push(() => resolve({})));
    const archiveFile = vi.spyOn(apiClient, 'archiveFile').mockImplementation(running);
    const rows = await screen.findAllByTestId('file-browser-row');
    const archiveIn = async (row: HTMLElement) => {
      await user.click(within(row).getByRole('button', { name: 'Open actions menu' }));
      return screen.findByRole('menuitem', { name: 'Archive' });
    };
    for (const row of rows) await user.click(await archiveIn(row));
    expect(archiveFile.mock.calls).toEqual([['f1'], ['f2']]);

    expect((await archiveIn(rows[1]!)).getAttribute('aria-disabled')).toBe('true');
    await user.keyboard('{Escape}');
    await act(async () => endings.forEach((end) => end()));
    expect((await archiveIn(rows[1]!)).getAttribute('aria-disabled')).toBeNull();
  }, 15_000);

  it('shows the not-found card for a folder the viewer may not see', async () => {
    vi.spyOn(apiClient, 'listFolderContents').mockResolvedValue({ error: { code: 'folder_not_found' } });
    vi.spyOn(apiClient, 'getFolderPath').mockResolvedValue([]);
    renderInPortal(<FileBrowser membership={ADMIN} uploadCapabilities={UPLOADS} />, {
      path: '/files/gone',
      route: '/files/:folderId?',
    });
    expect(await screen.findByText('Not available')).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Back to files' }).getAttribute('href')).toBe('/files');
  });
});

describe('the files route', () => {
  it("sends a client opening their project's folder to the project page, replacing the entry", async () => {
    vi.spyOn(apiClient, 'listProjects').mockResolvedValue([
      {
        id: 'p1',
        name: 'Spring campaign',
        clientId: 'c1',
        folderId: 'pf1',
        archivedAt: null,
        lastActivityAt: '',
        fileCount: 0,
      },
    ]);
    const { router } = renderInPortal(<FilesRoute />, {
      membership: CLIENT,
      path: '/files/pf1',
      route: '/files/:folderId?',
    });
    await waitFor(() => expect(router.state.location.pathname).toBe('/projects/p1'));
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it("counts a client's upload as a taken name in the project picked from the admin's flat list", async () => {
    // Radix's select reads pointer capture and scrolls its chosen option into view.
    const missing = { hasPointerCapture: () => false, scrollIntoView: () => undefined };
    for (const [name, stand] of Object.entries(missing)) {
      if (!(name in Element.prototype))
        Object.defineProperty(Element.prototype, name, { value: stand, configurable: true });
    }
    vi.spyOn(apiClient, 'listAllActiveFiles').mockResolvedValue([]);
    vi.spyOn(apiClient, 'listClients').mockResolvedValue([
      { client: { id: 'c1', name: 'Acme Co' } as ClientListEntry['client'], teamMembers: [] },
    ]);
    vi.spyOn(apiClient, 'listProjects').mockResolvedValue([
      {
        id: 'p1',
        name: 'Spring campaign',
        clientId: 'c1',
        folderId: 'pf1',
        archivedAt: null,
        lastActivityAt: '',
        fileCount: 1,
      },
    ]);
    const listing = vi.spyOn(apiClient, 'listFolderContents').mockResolvedValue({
      folders: [],
      files: [file('f1', 'voiceover.mp3', { uploadedByRole: 'client', folderId: 'pf1' })],
    });
    const ticket = vi.spyOn(apiClient, 'requestFileUploadUrl');
    renderInPortal(<FilesRoute />, { path: '/files', route: '/files/:folderId?' });

    await user.upload(
      await screen.findByTestId('upload-file-input'),
      new File(['ID3'], 'voiceover.mp3', { type: 'audio/mpeg' }),
    );
    const picker = await screen.findByRole('dialog', { name: 'Choose where to upload' });
    await user.click(within(picker).getByRole('combobox', { name: 'Client' }));
    await user.click(await screen.findByRole('option', { name: 'Acme Co' }));
    await user.click(within(picker).getByRole('combobox', { name: 'Project' }));
    await user.click(await screen.findByRole('option', { name: 'Spring campaign' }));
    await user.click(within(picker).getByRole('button', { name: 'Upload here' }));

    const question = await screen.findByRole('dialog', { name: '"voiceover.mp3" already exists' });
    expect(
      within(question)
        .getAllByRole('radio')
        .map((option) => (option as HTMLInputElement).value),
    ).toEqual(['keep-both']);
    expect(listing).toHaveBeenCalledWith('pf1');
    expect(ticket).not.toHaveBeenCalled();
  });

  it("filters the admin's flat list through the toolbar and ignores unknown values", async () => {
    vi.spyOn(apiClient, 'listAllActiveFiles').mockResolvedValue([
      file('f1', 'hero.png', { mimeType: 'image/png', shareStatus: 'shared' }),
      file('f2', 'notes.txt', { shareStatus: 'draft' }),
    ]);
    const { router } = renderInPortal(<FilesRoute />, {
      path: '/files?status=shared_for_review',
      route: '/files/:folderId?',
    });
    await screen.findAllByTestId('file-browser-row');
    expect(rowNames()).toEqual(['hero.png', 'notes.txt']);
    const filters = screen.getByRole('button', { name: 'Filters' });
    expect(filters.textContent).toBe('Filters');
    await user.click(filters);
    await user.click(await screen.findByRole('button', { name: /^Type/ }));
    await user.click(screen.getByRole('checkbox', { name: 'Image' }));
    await waitFor(() => expect(rowNames()).toEqual(['hero.png']));
    expect(new URLSearchParams(router.state.location.search).getAll('type')).toEqual(['image']);
    await user.keyboard('{Escape}');
    await user.click(screen.getByRole('button', { name: 'Clear all' }));
    await waitFor(() => expect(new URLSearchParams(router.state.location.search).has('type')).toBe(false));
  });
});
