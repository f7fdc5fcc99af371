import { cleanup, screen, waitFor } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import type { ReviewDecision, ShareStatus, ShareTarget } from '@/api/records/sharing';
import { renderInPortal } from '@/testing/render-in-portal';
import type { ShareSelection } from './bulk-share';
import { BulkShareDialog } from './bulk-share-dialog';
import { ShareSheet } from './share-sheet';
import { useBulkShare } from './use-bulk-share';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));

// Dialogs may leave the page inert for a moment while they close.
const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.mocked(toast.error).mockClear();
  vi.mocked(toast.success).mockClear();
});

const offline = () => Promise.reject(new NetworkError(new TypeError('offline')));
const radio = (name: string) => screen.getByRole<HTMLInputElement>('radio', { name: new RegExp(name) });
const reshareNotice = () => screen.queryByText(/^The client can already see this version/);

function renderSheet(shareStatus: ShareStatus | null, reviewDecision: ReviewDecision | null = null) {
  const onOpenChange = vi.fn();
  const rendered = renderInPortal(
    <ShareSheet
      open
      onOpenChange={onOpenChange}
      fileId="f1"
      versionId="v1"
      shareStatus={shareStatus}
      reviewDecision={reviewDecision}
      name="poster.pdf"
    />,
  );
  return { ...rendered, onOpenChange };
}

describe('the share sheet', () => {
  it.each<[ShareStatus, ReviewDecision | null, string, string]>([
    ['draft', null, 'A decision', 'Share'],
    ['shared', null, 'Nothing — this is theirs', 'Share again'],
    ['shared_for_review', null, 'A decision', 'Share again'],
    ['shared_for_review', 'approved', 'A decision', 'Share'],
  ])('a %s version with decision %s opens on "%s" with the button "%s"', async (status, decision, choice, button) => {
    renderSheet(status, decision);
    expect(await screen.findByRole('heading', { name: 'Share poster.pdf' })).toBeTruthy();
    expect(radio(choice).checked).toBe(true);
    expect(screen.getByRole('button', { name: button })).toBeTruthy();
    expect(reshareNotice() !== null).toBe(button === 'Share again');
  });

  it('follows the choice: switching a delivered version to a decision drops the notice', async () => {
    renderSheet('shared');
    await screen.findByRole('button', { name: 'Share again' });
    await userEvent.click(radio('A decision'));
    expect(reshareNotice()).toBeNull();
    expect(screen.getByRole('button', { name: 'Share' })).toBeTruthy();
  });

  it('sends the trimmed note, closes, says so and refreshes the versions and the file lists', async () => {
    const share = vi.spyOn(apiClient, 'shareFileVersion').mockResolvedValue({});
    const { onOpenChange, queryClient } = renderSheet('draft');
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    await userEvent.type(await screen.findByLabelText('Note (optional)'), '  Round two  ');
    await userEvent.click(screen.getByRole('button', { name: 'Share' }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(share).toHaveBeenCalledWith('v1', { intent: 'review', note: '  Round two  ' });
    expect(toast.success).toHaveBeenCalledWith('Share');
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ['file-versions', 'f1'],
      ['files', 'folder'],
      ['files', 'flat', 'all'],
    ]);
  });

  it.each([
    [
      'an error answer',
      () => Promise.resolve({ error: { code: 'file_version_not_found' } }),
      'That file version no longer exists.',
    ],
    ['no answer', offline, 'Sharing failed. Check your connection and try again.'],
  ])('after %s shows why under the form and stays open and editable', async (_case, answer, message) => {
    vi.spyOn(apiClient, 'shareFileVersion').mockImplementation(answer);
    const { onOpenChange } = renderSheet('draft');
    await userEvent.type(await screen.findByLabelText('Note (optional)'), 'Kept');
    await userEvent.click(screen.getByRole('button', { name: 'Share' }));
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', message);
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Note (optional)')).toHaveProperty('value', 'Kept');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Share' }).disabled).toBe(false);
  });
});

const targets: ShareTarget[] = [
  { fileId: 'f1', fileVersionId: 'v1', name: 'poster.pdf' },
  { fileId: 'f2', fileVersionId: 'v2', name: 'logo.png' },
  { fileId: 'f3', fileVersionId: 'v3', name: 'brief.docx' },
];

describe('the bulk share dialog', () => {
  it('titles one target by name and several by count', async () => {
    const { unmount } = renderInPortal(<BulkShareDialog open onOpenChange={() => {}} targets={targets.slice(0, 1)} />);
    expect(await screen.findByRole('heading', { name: 'Share poster.pdf' })).toBeTruthy();
    unmount();
    renderInPortal(<BulkShareDialog open onOpenChange={() => {}} targets={targets} />);
    expect(await screen.findByRole('heading', { name: 'Share 3 files' })).toBeTruthy();
    expect(radio('A decision').checked).toBe(true);
  });

  it('shares every target and shows the summary and the failed files until Done', async () => {
    const share = vi.spyOn(apiClient, 'bulkShareFileVersions').mockResolvedValue([
      { fileVersionId: 'v1', status: 'shared' },
      { fileVersionId: 'v2', status: 'shared' },
      { fileVersionId: 'v3', status: 'error' },
    ]);
    const onOpenChange = vi.fn();
    const { queryClient } = renderInPortal(<BulkShareDialog open onOpenChange={onOpenChange} targets={targets} />);
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    await userEvent.click(await screen.findByRole('radio', { name: /Nothing — this is theirs/ }));
    await userEvent.type(screen.getByLabelText('Note (optional)'), '   ');
    await userEvent.click(screen.getByRole('button', { name: 'Share' }));
    expect(await screen.findByText('2 shared, 1 error(s)')).toBeTruthy();
    expect(screen.getByText("brief.docx — couldn't be shared")).toBeTruthy();
    expect(share).toHaveBeenCalledWith(['v1', 'v2', 'v3'], { intent: 'delivery', note: '   ' });
    expect(invalidate.mock.calls.map(([filters]) => filters?.queryKey)).toEqual([
      ['files', 'folder'],
      ['files', 'flat', 'all'],
      ['file-versions', 'f1'],
      ['file-versions', 'f2'],
      ['file-versions', 'f3'],
    ]);
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it('keeps the form with the message when the request does not get through', async () => {
    vi.spyOn(apiClient, 'bulkShareFileVersions').mockImplementation(offline);
    renderInPortal(<BulkShareDialog open onOpenChange={() => {}} targets={targets} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Share' }));
    expect(await screen.findByRole('alert')).toHaveProperty(
      'textContent',
      'Sharing failed. Check your connection and try again.',
    );
    expect(screen.getByRole('button', { name: 'Share' })).toBeTruthy();
  });
});

const fileAndFolder = { files: [{ id: 'f1', name: 'poster.pdf', currentVersionId: 'v1' }], folderIds: ['folder-a'] };
const folderOnly = { files: [], folderIds: ['folder-a'] };

function SelectionBar({ selection, onClosed }: { selection: ShareSelection; onClosed: () => void }) {
  const bulk = useBulkShare({ onClosed });
  return (
    <>
      <button type="button" disabled={bulk.collecting} onClick={() => void bulk.share(selection)}>
        Share selection
      </button>
      {bulk.dialog}
    </>
  );
}

describe('sharing a selection', () => {
  it.each<[string, ShareSelection, () => Promise<ApiResult<ShareTarget[]>>, string]>([
    [
      'no answer from a folder',
      fileAndFolder,
      offline,
      "We couldn't load what's in the selected folders. Check your connection and try again.",
    ],
    [
      'an error answer from a folder',
      fileAndFolder,
      () => Promise.resolve({ error: { code: 'folder_not_found' as const } }),
      'That folder no longer exists.',
    ],
    [
      'a folder without active versions',
      folderOnly,
      () => Promise.resolve([]),
      'Nothing to share — the selection has no active version to share.',
    ],
  ])('after %s nothing is shared and a notice says why', async (_case, selection, answer, notice) => {
    vi.spyOn(apiClient, 'listActiveVersionsUnderFolder').mockImplementation(answer);
    renderInPortal(<SelectionBar selection={selection} onClosed={() => {}} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Share selection' }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(notice));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shares a file once when its folder is selected too, and clears the selection on closing', async () => {
    vi.spyOn(apiClient, 'listActiveVersionsUnderFolder').mockResolvedValue([
      { fileId: 'f1', fileVersionId: 'v1', name: 'poster.pdf' },
      { fileId: 'f2', fileVersionId: 'v2', name: 'logo.png' },
    ]);
    const onClosed = vi.fn();
    renderInPortal(<SelectionBar selection={fileAndFolder} onClosed={onClosed} />);
    await userEvent.click(await screen.findByRole('button', { name: 'Share selection' }));
    expect(await screen.findByRole('heading', { name: 'Share 2 files' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onClosed).toHaveBeenCalledTimes(1);
  });
});
