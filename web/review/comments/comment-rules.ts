import type { Comment, CommentThread, ListedThread } from '@/api/records/comments';
import type { Membership } from '@/api/records/membership';
import { formatMessage } from '@/foundation/base/format-message';
import type { CommentPinMode, CommentTarget } from './comment-session-context';
import { formatMoment } from './moment-format';

export type CommentFilter = 'open' | 'resolved';

const isAdmin = (membership: Membership) => membership.role === 'admin';

/** Admins resolve and reopen every thread; others the threads they take part in. */
export function mayResolve(membership: Membership, listed: ListedThread): boolean {
  return isAdmin(membership) || listed.isParticipant;
}

/** Admins write everywhere; others with the `comment` permission. The rest read. */
export function mayWrite(membership: Membership): boolean {
  return isAdmin(membership) || membership.permissions.comment;
}

/** Admins edit every comment (the edited mark tells readers); others their own. */
export function mayEdit(membership: Membership, comment: Comment): boolean {
  return isAdmin(membership) || comment.authorId === membership.userId;
}

/** Admins delete every comment; others their own. */
export function mayDelete(membership: Membership, comment: Comment): boolean {
  return isAdmin(membership) || comment.authorId === membership.userId;
}

export function matchesFilter(thread: CommentThread | null, filter: CommentFilter): boolean {
  const resolved = thread !== null && thread.resolvedAt !== null;
  return filter === 'resolved' ? resolved : !resolved;
}

/**
 * Where to write when a comment is asked for: the general thread when the panel offers it (no
 * pins on this kind of file, or the thread exists), else the moment composer of a recording, or
 * a new pin on a page or image.
 */
export function commentTarget(pinMode: CommentPinMode, general: ListedThread | null): CommentTarget {
  if (pinMode === 'none' || general !== null) return 'general';
  return pinMode === 'timestamp' ? 'composer' : 'placing';
}

/** "Page 3" for a place pin, the moment for a moment pin, null for the general thread. */
export function pinLabel(thread: CommentThread, pageText: string): string | null {
  if (thread.timestampMs !== null) return formatMoment(thread.timestampMs);
  if (thread.page !== null) return formatMessage(pageText, { page: String(thread.page) });
  return null;
}

/**
 * The comments of a card: the note of the latest share first (when there is one), then the
 * others in the server's order.
 */
export function cardOrder(comments: readonly Comment[]): { shareNote: Comment | null; others: Comment[] } {
  let shareNote: Comment | null = null;
  let latest = -Infinity;
  for (const comment of comments) {
    const at = comment.shareNoteAt ? Date.parse(comment.shareNoteAt) : Number.NaN;
    if (at > latest) {
      shareNote = comment;
      latest = at;
    }
  }
  return { shareNote, others: comments.filter((comment) => comment !== shareNote) };
}
