export interface CommentThread {
  id: string;
  /** For a place pin: the page, counted from 1 (1 for an image). */
  page: number | null;
  /** For a place pin: percentages (0 to 100) from the left and top edges. */
  xPercent: number | null;
  yPercent: number | null;
  /** For a moment pin: milliseconds from the start of the recording. */
  timestampMs: number | null;
  /** Set while the thread is resolved. */
  resolvedAt: string | null;
}

export interface Comment {
  id: string;
  body: string;
  authorId: string;
  authorName: string;
  authorInitials: string;
  createdAt: string;
  editedAt: string | null;
  /** Set on the note that accompanied a share of the version. */
  shareNoteAt: string | null;
}

/** A thread with its comments, the first being the opening comment. */
export interface ListedThread {
  thread: CommentThread;
  comments: Comment[];
  /** The viewer takes part in the thread. */
  isParticipant: boolean;
}

/** The threads of one version. */
export interface VersionComments {
  /** The general thread, or null before anyone has written in it. */
  general: ListedThread | null;
  /** Pinned threads, in the server's order. */
  pins: ListedThread[];
}

/** Where a new pinned thread is pinned: a place on a page or image, or a moment of a recording. */
export type PinPlacement = { page: number; xPercent: number; yPercent: number } | { timestampMs: number };
