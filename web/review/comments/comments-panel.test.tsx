import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import { useState } from 'react';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { Comment, ListedThread, VersionComments } from '@/api/records/comments';
import type { Membership } from '@/api/records/membership';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { CommentSessionProvider, useCommentOverlays } from './comment-session';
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

/** The panel as the side card shows it: gone while another tab is chosen or the card is hidden. */
function PanelBehindToggle() {
  const [shown, setShown] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setShown(!shown)}>
        Toggle panel
      </button>
      {shown && <CommentsPanel layout="card" />}
    </>
  );
}

/** The viewer controls the comments add to a page or image. */
function OverlayControls() {
  return <>{useCommentOverlays().pinModeToggle}</>;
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

  it('keeps what was typed while the panel is away (another tab, the card hidden)', async () => {
    vi.spyOn(apiClient, 'listVersionComments').mockResolvedValue({ general: null, pins: [] });
    renderInPortal(
      <CommentSessionProvider versionId="v-1" pinMode="none" membership={ADMIN} goToPage={() => {}}>
        <PanelBehindToggle />
      </CommentSessionProvider>,
    );
    await userEvent.type(await screen.findByPlaceholderText('Add a comment...'), 'Half a thought');
    await userEvent.click(screen.getByRole('button', { name: 'Toggle panel' }));
    expect(screen.queryByPlaceholderText('Add a comment...')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Toggle panel' }));
    expect(await screen.findByDisplayValue('Half a thought')).toBeTruthy();
  });

  it('lets a user without the comment permission read the threads, with no field to write and no pin placing', async () => {
    const reader: Membership = { ...CLIENT, permissions: { ...CLIENT.permissions, comment: false } };
    vi.spyOn(apiClient, 'listVersionComments').mockResolvedValue({
      general: thread('g', {}, [comment('c1', 'u-admin', 'Have a look')]),
      pins: [thread('t1', { page: 1, xPercent: 5, yPercent: 5 }, [comment('c2', 'u-admin', 'This corner')])],
    });
    renderInPortal(
      <CommentSessionProvider versionId="v-1" pinMode="coordinate" membership={reader} goToPage={() => {}}>
        <CommentsPanel layout="column" />
        <OverlayControls />
      </CommentSessionProvider>,
      { membership: reader },
    );
    expect(await screen.findByText('Have a look')).toBeTruthy();
    expect(screen.getByText('This corner')).toBeTruthy();
    expect(screen.queryByPlaceholderText('Add a comment...')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Toggle comment mode' })).toBeNull();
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

  it.each<[string, Membership, string[][]]>([
    [
      'an admin may edit and delete every comment',
      ADMIN,
      [
        ['Edit', 'Delete'],
        ['Edit', 'Delete'],
      ],
    ],
    ['a client may edit and delete only their own', CLIENT, [[], ['Edit', 'Delete']]],
  ])('%s', async (_case, membership, offered) => {
    showPanel(general([comment('c1', 'u-admin', "Admin's"), comment('c2', 'u-client', "Client's")]), { membership });
    const items = await screen.findAllByTestId('comment');
    const entries = async (item: HTMLElement) => {
      const trigger = within(item).queryByRole('button', { name: 'Open comment actions' });
      if (!trigger) return [];
      await userEvent.click(trigger);
      const names = (await screen.findAllByRole('menuitem')).map((entry) => entry.textContent);
      await userEvent.keyboard('{Escape}');
      return names;
    };
    const found = [];
    for (const item of items) found.push(await entries(item));
    expect(found).toEqual(offered);
  });

  it('keeps Comment disabled while a post is sending, and Edit while any change runs', async () => {
    let answer: (value: { success: true }) => void = () => {};
    vi.spyOn(apiClient, 'postComment').mockReturnValue(new Promise((resolve) => (answer = resolve)));
    showPanel(general([comment('c1', 'u-admin', 'Mine')]));
    const card = await screen.findByTestId('general-thread');
    const field = within(card).getByPlaceholderText<HTMLTextAreaElement>('Add a comment...');
    await userEvent.type(field, 'More');
    await userEvent.click(within(card).getByRole('button', { name: 'Comment' }));
    expect(within(card).getByRole<HTMLButtonElement>('button', { name: 'Comment' }).disabled).toBe(true);
    await userEvent.click(within(card).getByRole('button', { name: 'Open comment actions' }));
    expect((await screen.findByRole('menuitem', { name: 'Edit' })).getAttribute('aria-disabled')).toBe('true');
    await userEvent.keyboard('{Escape}');
    await act(async () => answer({ success: true }));
    await waitFor(() => expect(field.value).toBe(''));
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
