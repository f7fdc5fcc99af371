import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { ClientUpload } from '@/api/records/client-uploads';
import type { Membership } from '@/api/records/membership';
import { renderInPortal } from '@/testing/render-in-portal';
import { ClientUploadsTable, type ClientUploadsTableProps } from './client-uploads-table';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.mocked(toast.error).mockClear();
  vi.mocked(toast.success).mockClear();
});

const CLIENT: Membership = {
  role: 'client',
  userId: 'u-me',
  clientId: 'c1',
  permissions: { comment: true, download: false, upload: true },
};

const upload = (id: string, fields: Partial<ClientUpload> = {}): ClientUpload => ({
  id,
  name: `${id}.pdf`,
  kind: 'document',
  createdBy: 'u-me',
  uploadedByName: 'Me',
  currentVersionId: `v-${id}`,
  sizeBytes: 1536,
  uploadedAt: null,
  location: [],
  ...fields,
});

function renderTable(
  entries: ClientUpload[],
  props: Partial<ClientUploadsTableProps> = {},
  membership: Membership = CLIENT,
) {
  return renderInPortal(
    <ClientUploadsTable
      entries={entries}
      loading={false}
      emptyTitle="No uploads yet"
      returnTo="/files/mine"
      variant="client"
      currentUserId={membership.userId}
      {...props}
    />,
    { membership },
  );
}

const row = (name: string) => screen.getByText(name).closest('tr')!;

async function menuEntries(name: string) {
  const trigger = within(row(name)).queryByRole('button', { name: 'Open file actions' });
  if (!trigger) return [];
  await userEvent.click(trigger);
  const entries = (await screen.findAllByRole('menuitem')).map((item) => item.textContent);
  await userEvent.keyboard('{Escape}');
  return entries;
}

describe('the client uploads table', () => {
  it('shows the row cells, links to the file page with the way back, and "—" where a value is missing', async () => {
    renderTable([upload('a', { uploadedByName: null, sizeBytes: null, location: [] })]);
    const cells = within(row('a.pdf')).getAllByRole('cell');
    expect(cells.map((cell) => cell.textContent)).toEqual(['a.pdf', '—', '—', '—', '—', '']);
    expect(within(row('a.pdf')).getByRole('link', { name: 'a.pdf' }).getAttribute('href')).toBe(
      '/files/file/a?returnTo=%2Ffiles%2Fmine',
    );
  });

  it.each<[string, Partial<ClientUpload>, boolean, string[]]>([
    ['own upload, no download permission', {}, false, ['Delete']],
    ['own upload, download permission', {}, true, ['Download', 'Delete']],
    ["a teammate's upload with download permission", { createdBy: 'u-other' }, true, ['Download']],
    ["a teammate's upload without it", { createdBy: 'u-other' }, false, []],
    ['own upload without a current version', { currentVersionId: null }, true, ['Delete']],
  ])('%s', async (_case, fields, download, entries) => {
    renderTable([upload('a', fields)], {}, { ...CLIENT, permissions: { ...CLIENT.permissions, download } });
    expect(await menuEntries('a.pdf')).toEqual(entries);
  });

  it('asks before deleting, keeps the question open after a failure, then deletes for good', async () => {
    const remove = vi
      .spyOn(apiClient, 'deleteMyUpload')
      .mockResolvedValueOnce({ error: { code: 'file_not_found' } })
      .mockResolvedValueOnce({});
    const onDeleted = vi.fn();
    renderTable([upload('a')], { onDeleted });
    await userEvent.click(within(row('a.pdf')).getByRole('button', { name: 'Open file actions' }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Delete' }));
    const question = await screen.findByRole('dialog', { name: 'Delete this file?' });
    expect(within(question).getByText(/^This permanently deletes a\.pdf — there's no archive/)).toBeTruthy();
    await userEvent.click(within(question).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledTimes(1));
    expect(screen.getByRole('dialog', { name: 'Delete this file?' })).toBeTruthy();
    await userEvent.click(within(question).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(onDeleted).toHaveBeenCalledTimes(1));
    expect(toast.success).toHaveBeenCalledWith('File deleted');
    expect(remove).toHaveBeenCalledWith('a');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('renames only own uploads, refuses an invalid name without asking and shows a server error in the field', async () => {
    const rename = vi.spyOn(apiClient, 'renameFile').mockResolvedValueOnce({ error: { code: 'name_conflict' } });
    renderTable([upload('a'), upload('b', { createdBy: 'u-other' })], { allowRename: true });
    expect(within(row('b.pdf')).queryByRole('button', { name: 'Rename' })).toBeNull();
    await userEvent.click(within(row('a.pdf')).getByRole('button', { name: 'Rename' }));
    const field = screen.getByRole<HTMLInputElement>('textbox', { name: 'Name' });
    expect(field.value.slice(field.selectionStart!, field.selectionEnd!)).toBe('a');
    await userEvent.clear(field);
    await userEvent.type(field, 'a/b.pdf{Enter}');
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'Enter a valid name.');
    expect(rename).not.toHaveBeenCalled();
    await userEvent.clear(field);
    await userEvent.type(field, 'taken.pdf{Enter}');
    await waitFor(() => expect(rename).toHaveBeenCalledWith('a', 'taken.pdf'));
    expect(screen.getByRole('alert').textContent).not.toBe('Enter a valid name.');
    expect(screen.getByRole('textbox', { name: 'Name' })).toBeTruthy();
  });

  it('asks before changing the extension, goes back to the field on "Keep editing" and renames anyway when told', async () => {
    const rename = vi.spyOn(apiClient, 'renameFile').mockResolvedValue({});
    const onRenamed = vi.fn();
    renderTable([upload('a')], { allowRename: true, onRenamed });
    await userEvent.click(within(row('a.pdf')).getByRole('button', { name: 'Rename' }));
    const field = screen.getByRole<HTMLInputElement>('textbox', { name: 'Name' });
    await userEvent.clear(field);
    await userEvent.type(field, 'a.PNG{Enter}');
    const question = await screen.findByRole('dialog', { name: 'Change the file extension?' });
    expect(within(question).getByText(/^You changed "\.pdf" to "\.PNG"\./)).toBeTruthy();
    await userEvent.click(within(question).getByRole('button', { name: 'Keep editing' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(rename).not.toHaveBeenCalled();
    await userEvent.type(screen.getByRole('textbox', { name: 'Name' }), '{Enter}');
    await userEvent.click(await screen.findByRole('button', { name: 'Rename anyway' }));
    await waitFor(() => expect(onRenamed).toHaveBeenCalledTimes(1));
    expect(rename).toHaveBeenCalledWith('a', 'a.PNG');
  });

  it('in the agency variant downloads the current version and reports a failure', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    vi.spyOn(apiClient, 'getFileVersionDownloadUrl')
      .mockResolvedValueOnce({ url: 'https://files.test/a' })
      .mockResolvedValueOnce({ error: { code: 'forbidden' } });
    renderTable([upload('a'), upload('b', { currentVersionId: null })], { variant: 'admin' });
    expect(within(row('b.pdf')).queryByRole('button', { name: 'Download' })).toBeNull();
    const download = within(row('a.pdf')).getByRole('button', { name: 'Download' });
    await userEvent.click(download);
    await waitFor(() => expect(open).toHaveBeenCalledWith('https://files.test/a', '_blank', 'noopener,noreferrer'));
    await userEvent.click(download);
    await waitFor(() => expect(toast.error).toHaveBeenCalledTimes(1));
  });

  it('sorts by name Z to A on the first click and A to Z on the second', async () => {
    renderTable([upload('b'), upload('a'), upload('c')]);
    const names = () => screen.getAllByRole('link').map((link) => link.textContent);
    await userEvent.click(screen.getByRole('button', { name: 'Name' }));
    expect(names()).toEqual(['c.pdf', 'b.pdf', 'a.pdf']);
    await userEvent.click(screen.getByRole('button', { name: 'Name' }));
    expect(names()).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
  });
});
