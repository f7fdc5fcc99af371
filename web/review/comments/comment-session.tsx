import { useQuery } from '@tanstack/react-query';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import { useLocale } from '@/foundation/base/locale-provider';
import { ESCAPE_PRIORITY, useEscapeLayer, useFileReview } from '@/review/file-page/file-review-context';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { commentTarget, mayWrite, type CommentFilter } from './comment-rules';
import {
  CommentSessionContext,
  findThread,
  useCommentSession,
  type CommentPinMode,
  type CommentSessionValue,
  type CommentTarget,
  type Numbered,
  type PinDraft,
} from './comment-session-context';
import { MomentComposer, useMomentMarkers, usePlaybackActivation } from './moment-pins';
import { PinModeToggle, PlacePinLayer } from './place-pins';
import type { ActiveThread } from './playback-activation';
import { useCommentActions } from './use-comment-actions';

export interface CommentSessionProviderProps {
  versionId: string;
  pinMode: CommentPinMode;
  membership: Membership;
  goToPage: (page: number) => void;
  children: ReactNode;
}

/**
 * Holds the comment state of one shown version: the filter, the pin draft, the open pop-up, the
 * active thread and the requests to open a pin or to seek. Rendered afresh for every version,
 * so all of it starts over when the version changes.
 */
export function CommentSessionProvider({
  versionId,
  pinMode,
  membership,
  goToPage,
  children,
}: CommentSessionProviderProps) {
  const { locale } = useLocale();
  const { data: comments } = useQuery(portalQueries(locale).comments(versionId));
  const [filter, setFilter] = useState<CommentFilter>('open');
  const [placing, setPlacing] = useState(false);
  const [draft, setDraft] = useState<PinDraft | null>(null);
  const [openPinId, setOpenPinId] = useState<string | null>(null);
  const [pinRequest, setPinRequest] = useState<Numbered<string> | null>(null);
  const [active, setActive] = useState<ActiveThread | null>(null);
  const [seekRequest, setSeekRequest] = useState<Numbered<number> | null>(null);
  const [composerText, setComposerText] = useState('');
  const [replyDrafts, setReplyDrafts] = useState<Readonly<Record<string, string>>>({});
  const [commentRequest, setCommentRequest] = useState<Numbered<CommentTarget> | null>(null);
  const pressThatClosedRef = useRef<Event | null>(null);
  const notePressThatClosed = useCallback((press: Event) => {
    pressThatClosedRef.current = press;
  }, []);
  const pressClosedPopUp = useCallback((press: Event) => pressThatClosedRef.current === press, []);
  const scrolledPinRequestRef = useRef(0);
  const actions = useCommentActions(versionId);
  const canWrite = mayWrite(membership);

  const replyDraft = useCallback((threadKey: string) => replyDrafts[threadKey] ?? '', [replyDrafts]);
  const setReplyDraft = useCallback((threadKey: string, text: string) => {
    setReplyDrafts((drafts) => ({ ...drafts, [threadKey]: text }));
  }, []);
  const replyTyping = active !== null && (replyDrafts[active.id] ?? '').trim() !== '';

  const requestPin = useCallback(
    (threadId: string) => {
      const listed = comments?.pins.find((pin) => pin.thread.id === threadId);
      if (listed?.thread.page != null) goToPage(listed.thread.page);
      setDraft(null);
      setOpenPinId(threadId);
      setPinRequest((previous) => ({ value: threadId, serial: (previous?.serial ?? 0) + 1 }));
    },
    [comments, goToPage],
  );
  const requestSeek = useCallback((timeMs: number) => {
    setSeekRequest((previous) => ({ value: timeMs, serial: (previous?.serial ?? 0) + 1 }));
  }, []);
  const requestComment = useCallback(() => {
    const general = comments?.general ?? null;
    const target = commentTarget(pinMode, general);
    if (target === 'general') setFilter(general?.thread.resolvedAt ? 'resolved' : 'open');
    if (target === 'placing') setPlacing(true);
    setCommentRequest((previous) => ({ value: target, serial: (previous?.serial ?? 0) + 1 }));
  }, [comments, pinMode]);

  const value = useMemo<CommentSessionValue>(
    () => ({
      versionId,
      pinMode,
      membership,
      comments,
      canWrite,
      actions,
      replyDraft,
      setReplyDraft,
      filter,
      setFilter,
      placing,
      setPlacing,
      draft,
      setDraft,
      openPinId,
      setOpenPinId,
      notePressThatClosed,
      pressClosedPopUp,
      pinRequest,
      requestPin,
      scrolledPinRequestRef,
      goToPage,
      active,
      setActive,
      seekRequest,
      requestSeek,
      composerText,
      setComposerText,
      replyTyping,
      commentRequest,
      requestComment,
    }),
    [
      versionId,
      pinMode,
      membership,
      comments,
      canWrite,
      actions,
      replyDraft,
      setReplyDraft,
      filter,
      placing,
      draft,
      openPinId,
      notePressThatClosed,
      pressClosedPopUp,
      pinRequest,
      requestPin,
      goToPage,
      active,
      seekRequest,
      requestSeek,
      composerText,
      replyTyping,
      commentRequest,
      requestComment,
    ],
  );
  return <CommentSessionContext.Provider value={value}>{children}</CommentSessionContext.Provider>;
}

/**
 * The comment session of the file page's shown version, fed from the page's review context. The
 * page renders it afresh for every version, so drafts, pop-ups, the active thread, the placing
 * mode and the filter start over.
 */
export function CommentSession({ children }: { children: ReactNode }) {
  const review = useFileReview();
  return (
    <CommentSessionProvider
      versionId={review.version.id}
      pinMode={review.pinMode}
      membership={review.membership}
      goToPage={review.goToPage}
    >
      <CommentEscapeKeys />
      {children}
    </CommentSessionProvider>
  );
}

/**
 * Escape closes a pin's pop-up or discards the pin draft (a reply typed in the pop-up is kept
 * for when it opens again); with neither open, it ends placing mode, then empties the moment
 * composer, then lets go of the active thread.
 */
function CommentEscapeKeys() {
  const session = useCommentSession();
  useEscapeLayer(ESCAPE_PRIORITY.pinPopUp, () => {
    if (session.draft) {
      session.setDraft(null);
      return true;
    }
    const open = findThread(session.comments, session.openPinId);
    if (!open) return false;
    session.setOpenPinId(null);
    return open.thread.resolvedAt === null;
  });
  useEscapeLayer(ESCAPE_PRIORITY.pinPlacing, () => {
    if (!session.placing) return false;
    session.setPlacing(false);
    session.setDraft(null);
    return true;
  });
  useEscapeLayer(ESCAPE_PRIORITY.composerText, () => {
    if (session.composerText === '') return false;
    session.setComposerText('');
    return true;
  });
  useEscapeLayer(ESCAPE_PRIORITY.activeThread, () => {
    if (session.pinMode !== 'timestamp' || !session.active) return false;
    session.setActive(null);
    return true;
  });
  return null;
}

/**
 * What the comments draw on the viewers: pins on pages and images, or markers and a composer for
 * recordings. Placing a pin and the composer are offered only to those who may write.
 */
export function useCommentOverlays(): ViewerOverlays {
  const { pinMode, canWrite } = useCommentSession();
  const markers = useMomentMarkers();
  const followPlayback = usePlaybackActivation();
  if (pinMode === 'coordinate') {
    return {
      renderPageOverlay: (page) => <PlacePinLayer {...page} />,
      pinModeToggle: canWrite ? <PinModeToggle /> : undefined,
    };
  }
  if (pinMode === 'timestamp') {
    return {
      timelineMarkers: markers,
      renderMediaFooter: canWrite ? (playback) => <MomentComposer playback={playback} /> : undefined,
      onMediaProgress: followPlayback,
    };
  }
  return {};
}
