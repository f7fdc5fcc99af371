import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { ListedThread, VersionComments } from '@/api/records/comments';
import type { FileVersion, PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { CommentSessionProvider } from '@/review/comments/comment-session';
import { useCommentSession, type CommentPinMode } from '@/review/comments/comment-session-context';
import { CommentsPanel } from '@/review/comments/comments-panel';
import { PinModeToggle } from '@/review/comments/place-pins';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { useVersionActions } from './use-version-actions';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });
const CLIENT: Membership = { ...ADMIN, role: 'client', userId: 'u-client', clientId: 'c-1' };
const FILE = { id: 'f-1', name: 'poster.pdf', folderId: 'd-1' } as PortalFile;
const VERSION: FileVersion = {
  id: 'v-1',
  versionNumber: 1,
  name: 'poster.pdf',
  mimeType: 'application/pdf',
  sizeBytes: 1000,
  archivedAt: null,
  shareStatus: 'shared_for_review',
  reviewDecision: null,
  uploadedBy: 'u-admin',
  uploaderRole: 'admin',
};

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function RequestChangesButton() {
  const { requestComment } = useCommentSession();
  const actions = useVersionActions(FILE, VERSION, () => {}, requestComment);
  return <button onClick={actions.requestChanges}>Request changes</button>;
}

const generalThread = (resolvedAt: string | null): ListedThread => ({
  thread: { id: 't-general', page: null, xPercent: null, yPercent: null, timestampMs: null, resolvedAt },
  comments: [
    {
      id: 'c-1',
      body: 'Shared for your review',
      authorId: 'u-admin',
      authorName: 'Ada North',
      authorInitials: 'AN',
      createdAt: new Date().toISOString(),
      editedAt: null,
      shareNoteAt: new Date().toISOString(),
    },
  ],
  isParticipant: false,
});

async function pressRequestChanges(answer: unknown, comments: VersionComments, pinMode: CommentPinMode) {
  vi.spyOn(apiClient, 'listVersionComments').mockResolvedValue(comments);
  vi.spyOn(apiClient, 'markThreadRead').mockResolvedValue({ success: true });
  vi.spyOn(apiClient, 'requestFileVersionChanges').mockResolvedValue(answer as never);
  const failure = vi.spyOn(toast, 'error');
  renderInPortal(
    <CommentSessionProvider versionId="v-1" pinMode={pinMode} membership={CLIENT} goToPage={() => {}}>
      <RequestChangesButton />
      <PinModeToggle />
      <CommentsPanel layout="column" />
    </CommentSessionProvider>,
    { membership: CLIENT },
  );
  await screen.findByRole('tablist');
  await waitFor(() => expect(screen.queryByText('Loading comments...')).toBeNull());
  await userEvent.click(screen.getByRole('button', { name: 'Request changes' }));
  return failure;
}

const generalField = () => within(screen.getByTestId('general-thread')).getByPlaceholderText('Add a comment...');
const placing = () => screen.getByRole('button', { name: 'Toggle comment mode' }).getAttribute('aria-pressed');

describe('requesting changes before saying what', () => {
  it.each<[string, CommentPinMode, VersionComments, () => void]>([
    [
      'a Word document: the caret goes to the general thread',
      'none',
      { general: null, pins: [] },
      () => expect(document.activeElement).toBe(generalField()),
    ],
    [
      'a PDF with a general thread: the caret goes there',
      'coordinate',
      { general: generalThread(null), pins: [] },
      () => expect(document.activeElement).toBe(generalField()),
    ],
    [
      'a resolved general thread: the list turns to Resolved to show it',
      'coordinate',
      { general: generalThread('2026-01-01T10:00:00Z'), pins: [] },
      () => {
        expect(screen.getByRole('tab', { name: 'Resolved' }).getAttribute('aria-selected')).toBe('true');
        expect(document.activeElement).toBe(generalField());
      },
    ],
    [
      'a PDF without a general thread: placing a pin is switched on',
      'coordinate',
      { general: null, pins: [] },
      () => expect(placing()).toBe('true'),
    ],
  ])('%s, beside the toast that asks for a comment', async (_case, pinMode, comments, check) => {
    const failure = await pressRequestChanges({ error: { code: 'review_requires_comment' } }, comments, pinMode);
    await waitFor(() => expect(failure).toHaveBeenCalledWith('Leave a comment explaining what needs to change first.'));
    await waitFor(check);
  });

  it('leaves the page alone on other refusals and on success', async () => {
    const failure = await pressRequestChanges(
      { error: { code: 'invalid_review_transition' } },
      { general: null, pins: [] },
      'coordinate',
    );
    await waitFor(() => expect(failure).toHaveBeenCalled());
    expect(placing()).toBe('false');
    cleanup();
    vi.restoreAllMocks();

    const requested = vi.spyOn(apiClient, 'requestFileVersionChanges');
    await pressRequestChanges({ success: true }, { general: null, pins: [] }, 'none');
    await waitFor(() => expect(requested).toHaveBeenCalledWith('v-1'));
    expect(document.activeElement).not.toBe(generalField());
  });
});
