import { createContext, useContext, type MutableRefObject } from 'react';
import type { ListedThread, VersionComments } from '@/api/records/comments';
import type { Membership } from '@/api/records/membership';
import type { CommentFilter } from './comment-rules';
import type { ActiveThread } from './playback-activation';
import type { CommentActions } from './use-comment-actions';

/** How comments attach to a version: a place on a page or image, a moment, or not at all. */
export type CommentPinMode = 'coordinate' | 'timestamp' | 'none';

/** A place pin being written, one at a time for the whole document. */
export interface PinDraft {
  body: string;
  page: number;
  xPercent: number;
  yPercent: number;
}

/** The reply field of the general thread in `replyDraft`; pinned threads go by their id. */
export const GENERAL_THREAD_DRAFT = 'general';

/** Where a comment asked for is written: the general thread, the moment composer, or a new place pin. */
export type CommentTarget = 'general' | 'composer' | 'placing';

/** A request that carries a fresh number, so that asking again for the same thing acts again. */
export interface Numbered<T> {
  value: T;
  serial: number;
}

/** The comment state of the shown version, shared by the panel, the pin layers and the timeline. */
export interface CommentSessionValue {
  versionId: string;
  pinMode: CommentPinMode;
  membership: Membership;
  /** Undefined until the first answer. */
  comments: VersionComments | undefined;
  /** Whether the viewer may write: without it, threads are read and nothing offers a field. */
  canWrite: boolean;
  /** The comment actions of the version, one set for every card, so that each sees what runs. */
  actions: CommentActions;
  /**
   * Text typed in a thread's reply field (by thread id, or `GENERAL_THREAD_DRAFT`), kept while
   * the card is closed, collapsed or hidden.
   */
  replyDraft: (threadKey: string) => string;
  setReplyDraft: (threadKey: string, text: string) => void;
  filter: CommentFilter;
  setFilter: (filter: CommentFilter) => void;

  /** Place pins. */
  placing: boolean;
  setPlacing: (placing: boolean) => void;
  draft: PinDraft | null;
  setDraft: (draft: PinDraft | null) => void;
  /** The thread whose pop-up is open on the document. */
  openPinId: string | null;
  setOpenPinId: (threadId: string | null) => void;
  /**
   * Notes the press that closed a pin pop-up or the draft. They close as a press begins, before
   * the pin layers hear of it; a click that began with that press only closed them.
   */
  notePressThatClosed: (press: Event) => void;
  pressClosedPopUp: (press: Event) => boolean;
  /** Asks the pin layer to show a thread's page, open its pop-up and scroll its marker into view. */
  pinRequest: Numbered<string> | null;
  requestPin: (threadId: string) => void;
  /** The serial of the pin request whose marker was scrolled into view, once per request. */
  scrolledPinRequestRef: MutableRefObject<number>;
  /** Shows a page of the document. */
  goToPage: (page: number) => void;

  /** Moment pins. */
  active: ActiveThread | null;
  setActive: (active: ActiveThread | null) => void;
  /** Asks the media to seek (milliseconds). */
  seekRequest: Numbered<number> | null;
  requestSeek: (timeMs: number) => void;
  composerText: string;
  setComposerText: (text: string) => void;
  /** A reply is being typed in the active thread. */
  replyTyping: boolean;

  /** Asks the viewer for a comment: shows where to write one and puts the caret there. */
  commentRequest: Numbered<CommentTarget> | null;
  requestComment: () => void;
}

export const CommentSessionContext = createContext<CommentSessionValue | null>(null);

export function useCommentSession(): CommentSessionValue {
  const session = useContext(CommentSessionContext);
  if (!session) throw new Error('useCommentSession must be used inside a comment session');
  return session;
}

/** A listed thread of the version by id, pinned or general. */
export function findThread(comments: VersionComments | undefined, threadId: string | null): ListedThread | null {
  if (!comments || !threadId) return null;
  if (comments.general?.thread.id === threadId) return comments.general;
  return comments.pins.find((listed) => listed.thread.id === threadId) ?? null;
}
