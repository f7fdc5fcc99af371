import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { Folder, FolderContents, PortalFile } from '@/api/records/files';
import { renderInPortal } from '@/testing/render-in-portal';
import { MoveDialog } from './move-dialog';
import type { MoveTarget } from './move-rules';

const user = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const folder = (id: string, name: string): Folder => ({ id, name, isHome: false, clientId: null, projectId: null });
const file = (id: string, name: string, uploadedByRole: 'admin' | 'client' = 'admin'): PortalFile => ({
  id,
  name,
  mimeType: 'application/pdf',
  sizeBytes: 1,
  lastModifiedAt: '',
  currentVersionId: `v-${id}`,
  shareStatus: 'draft',
  reviewDecision: null,
  uploadedByRole,
  createdBy: 'u-admin',
  ownerName: 'Ada North',
  folderId: 'finals',
});

/** The project's tree: its folder holds "finals" and "drafts"; "finals" holds x.pdf and x (1).pdf. */
const TREE: Record<string, FolderContents> = {
  project: { folders: [folder('finals', 'Finals'), folder('drafts', 'Drafts')], files: [] },
  finals: { folders: [], files: [file('old', 'x.pdf'), file('older', 'x (1).pdf')] },
  drafts: { folders: [], files: [file('theirs', 'x.pdf', 'client')] },
};

function showDialog(target: MoveTarget) {
  vi.spyOn(apiClient, 'listFolderContents').mockImplementation((id) => Promise.resolve(TREE[id ?? 'project']!));
  const onClose = vi.fn();
  renderInPortal(<MoveDialog target={target} rootFolderId="project" scope="all" onClose={onClose} />);
  return { dialog: screen.getByRole('dialog', { name: `Move ${target.name}` }), onClose };
}

const X_PDF: MoveTarget = { id: 'moved', name: 'x.pdf', type: 'file', sourceFolderId: 'project' };

async function moveInto(dialog: HTMLElement, folderName: string) {
  await user.click(await within(dialog).findByRole('button', { name: folderName }));
  await within(dialog).findByText('No folders here');
  await user.click(within(dialog).getByRole('button', { name: 'Move here' }));
}

async function answerClash(choice: 'Replace' | 'Keep both') {
  const clash = await screen.findByRole('dialog', { name: '"x.pdf" already exists' });
  await user.click(within(clash).getByRole('radio', { name: choice }));
  await user.click(within(clash).getByRole('button', { name: 'Confirm' }));
}

describe('the move dialog', () => {
  it('keeps both under the first free numbered name and closes', async () => {
    const move = vi.spyOn(apiClient, 'moveFile').mockResolvedValue({ success: true });
    const { dialog, onClose } = showDialog(X_PDF);
    await moveInto(dialog, 'Finals');
    await answerClash('Keep both');
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(move).toHaveBeenCalledWith('moved', 'finals', 'x (2).pdf');
  });

  it('archives the file there before moving on Replace, and says what happened when the move fails', async () => {
    const archive = vi.spyOn(apiClient, 'archiveFile').mockResolvedValue({ success: true });
    const move = vi.spyOn(apiClient, 'moveFile').mockResolvedValue({ error: { code: 'name_conflict' } });
    const { dialog, onClose } = showDialog(X_PDF);
    await moveInto(dialog, 'Finals');
    await answerClash('Replace');
    await within(dialog).findByText('x.pdf was removed, but moving x.pdf there failed — please try again.');
    expect(archive).toHaveBeenCalledWith('old');
    expect(move).toHaveBeenCalledWith('moved', 'finals');
    expect(archive.mock.invocationCallOrder[0]!).toBeLessThan(move.mock.invocationCallOrder[0]!);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("asks about a client's upload of the same name too, and moves nothing when dismissed", async () => {
    const move = vi.spyOn(apiClient, 'moveFile');
    const { dialog, onClose } = showDialog(X_PDF);
    await moveInto(dialog, 'Drafts');
    const clash = await screen.findByRole('dialog', { name: '"x.pdf" already exists' });
    await user.click(within(clash).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: '"x.pdf" already exists' })).toBeNull());
    expect(move).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(within(dialog).getByRole('button', { name: 'Move here' }).hasAttribute('disabled')).toBe(false);
  });

  it('does not list the folder being moved and shows a refused move in place', async () => {
    vi.spyOn(apiClient, 'moveFolder').mockResolvedValue({ error: { code: 'cannot_modify_home_folder' } });
    const { dialog, onClose } = showDialog({ id: 'finals', name: 'Finals', type: 'folder', sourceFolderId: 'project' });
    await within(dialog).findByRole('button', { name: 'Drafts' });
    expect(within(dialog).queryByRole('button', { name: 'Finals' })).toBeNull();
    // Already in the project's folder: nothing to do there.
    expect(within(dialog).getByRole('button', { name: 'Move here' }).hasAttribute('disabled')).toBe(true);
    await moveInto(dialog, 'Drafts');
    await within(dialog).findByText("The Home folder can't be renamed, moved, or archived.");
    expect(onClose).not.toHaveBeenCalled();
  });
});
