import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/api-client';
import type { Comment, ListedThread, VersionComments } from '../../api/records/comments';
import type { Membership } from '../../api/records/membership';
import { ADMIN, renderInPortal } from '../../testing/render-in-portal';
import { CommentSessionProvider } from './comment-session';
import type { CommentPinMode } from './comment-session-context';
import { CommentsPanel } from './comments-panel';

const userEvent = userEventLibrary.setup({ pointerEventsCheck: 0 });
const CLIENT: Membership = { ...ADMIN, role: 'client', userId: 'u-client', clientId: 'c-1' };

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const comment = (id: string, authorId: string, body: string, extra: Partial<Comment> = {}): Comment => ({
  id,
  body,
  authorId,
  authorName: authorId === 'u-admin' ? 'Ada North' : 'Cleo Acme',
  authorInitials: authorId === 'u-admin' ? 'AN' : 'CA',
  createdAt: new Date().toISOString(),
  editedAt: null,
  shareNoteAt: null,
  ...extra,
});
const thread = (id: string, fields: Partial<ListedThread['thread']>, comments: Comment[], isParticipant = false) => ({
  thread: { id, page: null, xPercent: null, yPercent: null, timestampMs: null, resolvedAt: null, ...fields },
  comments,
  isParticipant,
});

function showPanel(
  answer: VersionComments,
  { pinMode = 'none', membership = ADMIN }: { pinMode?: CommentPinMode; membership?: Membership } = {},
) {
  vi.spyOn(apiClient, 'listVersionComments').mockResolvedValue(answer);
  const markRead = vi.spyOn(apiClient, 'markThreadRead').mockRejectedValue(new Error('offline'));
  const rendered = renderInPortal(
    <CommentSessionProvider versionId="v-1" pinMode={pinMode} membership={membership} goToPage={() => {}}>
      <CommentsPanel layout="column" />
    </CommentSessionProvider>,
    { membership },
  );
  return { ...rendered, markRead };
}

describe('the comments panel', () => {
  it('offers the general thread of a Word document before anyone has written, and posts trimmed text', async () => {
    const post = vi.spyOn(apiClient, 'postComment').mockResolvedValue({ success: true });
    showPanel({ general: null, pins: [] });
    const card = await screen.findByTestId('general-thread');
    expect(within(card).getByText('No comments yet.')).toBeTruthy();
    const send = within(card).getByRole<HTMLButtonElement>('button', { name: 'Comment' });
    const field = within(card).getByPlaceholderText('Add a comment...');
    await userEvent.type(field, '   ');
    expect(send.disabled).toBe(true);
    await userEvent.type(field, 'First thoughts  ');
    await userEvent.click(send);
    expect(post).toHaveBeenCalledWith('v-1', 'First thoughts');
    await waitFor(() => expect((field as HTMLTextAreaElement).value).toBe(''));
  });

  it.each<[string, CommentPinMode, VersionComments, 'open' | 'resolved', string[]]>([
    [
      'an image without a general thread shows only its pins',
      'coordinate',
      { general: null, pins: [] },
      'open',
      ['No open comments.'],
    ],
    [
      'resolved pins show under Resolved only',
      'coordinate',
      {
        general: null,
        pins: [thread('t1', { page: 2, resolvedAt: '2026-01-01T10:00:00Z' }, [comment('c1', 'u-client', 'Fixed?')])],
      },
      'resolved',
      ['Page 2', 'Fixed?'],
    ],
    [
      'an open pin is not listed under Resolved',
      'coordinate',
      { general: null, pins: [thread('t1', { page: 2 }, [comment('c1', 'u-client', 'Still open')])] },
      'resolved',
      ['No resolved comments.'],
    ],
    [
      'moment pins show their moment and the replies',
      'timestamp',
      {
        general: null,
        pins: [
          thread('t1', { timestampMs: 3_725_000 }, [
            comment('c1', 'u-client', 'Logo late'),
            comment('c2', 'u-admin', 'Fixed'),
            comment('c3', 'u-client', 'Thanks'),
          ]),
        ],
      },
      'open',
      ['1:02:05', '2 replies'],
    ],
  ])('%s', async (_case, pinMode, answer, filter, texts) => {
    showPanel(answer, { pinMode });
    if (filter === 'resolved') await userEvent.click(await screen.findByRole('tab', { name: 'Resolved' }));
    for (const text of texts) expect(await screen.findByText(text, { exact: false })).toBeTruthy();
    expect(screen.queryByTestId('general-thread')).toBeNull();
  });

  it('shows "Loading comments..." until the comments arrive', async () => {
    vi.spyOn(apiClient, 'listVersionComments').mockReturnValue(new Promise(() => {}));
    renderInPortal(
      <CommentSessionProvider versionId="v-1" pinMode="none" membership={ADMIN} goToPage={() => {}}>
        <CommentsPanel layout="card" />
      </CommentSessionProvider>,
    );
    expect(await screen.findByText('Loading comments...')).toBeTruthy();
  });

  it('lets a client who took no part see a resolved badge but not resolve', async () => {
    showPanel(
      {
        general: null,
        pins: [thread('t1', { page: 1, resolvedAt: '2026-01-01T10:00:00Z' }, [comment('c1', 'u-admin', 'Done')])],
      },
      { pinMode: 'coordinate', membership: CLIENT },
    );
    await userEvent.click(await screen.findByRole('tab', { name: 'Resolved' }));
    const summary = await screen.findByTestId('thread-summary');
    expect(within(summary).getByText('Resolved')).toBeTruthy();
    expect(within(summary).queryByRole('button', { name: 'Reopen thread' })).toBeNull();
    expect(within(summary).queryByRole('button', { name: 'Open comment actions' })).toBeNull();
  });

  it('shows a refused resolve as an error toast and keeps the thread', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 1);
    vi.spyOn(apiClient, 'resolveThread').mockResolvedValue({ error: { code: 'thread_not_found' } });
    showPanel(
      { general: null, pins: [thread('t1', { page: 1 }, [comment('c1', 'u-client', 'Hm')], true)] },
      { pinMode: 'coordinate', membership: CLIENT },
    );
    await userEvent.click(await screen.findByRole('button', { name: 'Resolve thread' }));
    await waitFor(() => expect(error).toHaveBeenCalledWith('That comment thread no longer exists.'));
    expect(screen.getByText('Hm')).toBeTruthy();
  });
});

describe('the thread card', () => {
  const general = (comments: Comment[]) =>
    ({ general: thread('g', {}, comments, true), pins: [] }) satisfies VersionComments;

  it.each([
    ['the opening comment', 0, 'Delete thread?'],
    ['a reply', 1, 'Delete comment?'],
  ])('deleting %s (comment %i) asks %s', async (_case, index, question) => {
    const remove = vi.spyOn(apiClient, 'deleteComment').mockResolvedValue({ success: true });
    showPanel(general([comment('c1', 'u-admin', 'Opening'), comment('c2', 'u-client', 'Reply')]));
    const comments = await screen.findAllByTestId('comment');
    await userEvent.click(within(comments[index]!).getByRole('button', { name: 'Open comment actions' }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Delete' }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText(question)).toBeTruthy();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(remove).toHaveBeenCalledWith(index === 0 ? 'c1' : 'c2');
  });

  it('offers Edit only to the author and Delete to the author and admins', async () => {
    showPanel(general([comment('c1', 'u-admin', 'Mine'), comment('c2', 'u-client', 'Theirs')]));
    const [mine, theirs] = await screen.findAllByTestId('comment');
    const entries = async (item: HTMLElement) => {
      await userEvent.click(within(item).getByRole('button', { name: 'Open comment actions' }));
      const names = (await screen.findAllByRole('menuitem')).map((entry) => entry.textContent);
      await userEvent.keyboard('{Escape}');
      return names;
    };
    expect(await entries(mine!)).toEqual(['Edit', 'Delete']);
    expect(await entries(theirs!)).toEqual(['Delete']);
  });

  it('edits in place and marks edited comments', async () => {
    const edit = vi.spyOn(apiClient, 'editComment').mockResolvedValue({ success: true });
    showPanel(
      general([
        comment('c1', 'u-admin', 'Frist'),
        comment('c2', 'u-admin', 'Later', { editedAt: new Date().toISOString() }),
      ]),
    );
    expect(await screen.findByText('(edited)', { exact: false })).toBeTruthy();
    const [first] = await screen.findAllByTestId('comment');
    await userEvent.click(within(first!).getByRole('button', { name: 'Open comment actions' }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Edit' }));
    const field = within(first!).getByDisplayValue('Frist');
    await userEvent.clear(field);
    expect(within(first!).getByRole<HTMLButtonElement>('button', { name: 'Save' }).disabled).toBe(true);
    await userEvent.type(field, ' First ');
    await userEvent.click(within(first!).getByRole('button', { name: 'Save' }));
    expect(edit).toHaveBeenCalledWith('c1', 'First');
  });

  it('puts the latest share note first under its caption', async () => {
    showPanel(
      general([
        comment('c1', 'u-admin', 'Old note', { shareNoteAt: '2026-01-01T10:00:00Z' }),
        comment('c2', 'u-client', 'A question'),
        comment('c3', 'u-admin', 'New note', { shareNoteAt: '2026-02-01T10:00:00Z' }),
      ]),
    );
    const bodies = (await screen.findAllByTestId('comment')).map(
      (item) => within(item).getByText(/note|question/).textContent,
    );
    expect(bodies).toEqual(['New note', 'Old note', 'A question']);
    expect(screen.getByText('Shared this version')).toBeTruthy();
  });

  it('tells the server the thread was read and ignores its failure', async () => {
    const { markRead } = showPanel(general([comment('c1', 'u-admin', 'Hello')]));
    await screen.findByText('Hello');
    await waitFor(() => expect(markRead).toHaveBeenCalledWith('g'));
  });
});
