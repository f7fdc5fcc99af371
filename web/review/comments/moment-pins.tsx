import { useEffect, useRef } from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { CommentField } from './comment-field';
import { useCommentSession, type CommentSessionValue } from './comment-session-context';
import { commentTextsEn, commentTextsNl } from './comment-texts';
import { formatMoment } from './moment-format';
import type { Playback } from './overlay-types';
import { activeAfterPlayback } from './playback-activation';

/** A mark on the media timeline for a moment thread. */
export interface MomentMarker {
  id: string;
  timeMs: number;
  label: string;
  tone: 'open' | 'active';
  onSelect: () => void;
}

// Used when the player does not say how wide its timeline is.
const DEFAULT_TIMELINE_PIXELS = 600;

/** Markers of the open moment threads; choosing one seeks to it and makes it active. */
export function useMomentMarkers(): MomentMarker[] {
  const t = useT(commentTextsEn, commentTextsNl);
  const session = useCommentSession();
  return (session.comments?.pins ?? []).flatMap((listed) => {
    const { thread } = listed;
    if (thread.timestampMs === null || thread.resolvedAt !== null) return [];
    const timeMs = thread.timestampMs;
    return [
      {
        id: thread.id,
        timeMs,
        label: formatMessage(t.atMoment, { moment: formatMoment(timeMs) }),
        tone: session.active?.id === thread.id ? 'active' : 'open',
        onSelect: () => {
          if (session.composerText.trim() !== '') return;
          session.requestSeek(timeMs);
          session.setActive({ id: thread.id, source: 'canvas' });
        },
      },
    ];
  });
}

/**
 * Follows playback: activates the open moment threads the playhead passes and lets go of them
 * once it has moved on. Call it with every change of the current time.
 */
export function usePlaybackActivation(): (playback: Playback) => void {
  const session = useCommentSession();
  const latest = useRef<CommentSessionValue>(session);
  const previousMs = useRef<number | null>(null);
  useEffect(() => {
    latest.current = session;
  });
  return (playback: Playback) => {
    const current = latest.current;
    const previous = previousMs.current;
    previousMs.current = playback.currentTimeMs;
    const pins = (current.comments?.pins ?? []).filter((listed) => listed.thread.resolvedAt === null);
    const openPins = pins.flatMap(({ thread }) =>
      thread.timestampMs === null ? [] : [{ id: thread.id, timestampMs: thread.timestampMs }],
    );
    const activeMoment = current.comments?.pins.find((listed) => listed.thread.id === current.active?.id)?.thread;
    const width = playback.timelineWidthPx ?? DEFAULT_TIMELINE_PIXELS;
    const next = activeAfterPlayback({
      previousMs: previous ?? playback.currentTimeMs,
      currentMs: playback.currentTimeMs,
      openPins,
      active: current.active,
      activeMomentMs: activeMoment?.timestampMs ?? null,
      composerHasText: current.composerText.trim() !== '',
      versionJustChanged: previous === null,
      replyBeingTyped: current.replyTyping,
      pixelsPerMs: playback.durationMs ? width / playback.durationMs : 0,
    });
    if (next !== current.active) current.setActive(next);
  };
}

/**
 * Below the player: a comment at the current moment; focusing it pauses playback. It is offered
 * once the media's length is known and above 0. Until the length is read, its place is kept with
 * the composer hidden and out of reach: appearing at that moment would lay out the page again
 * just when the player itself is busiest.
 */
export function MomentComposer({ playback }: { playback: Playback }) {
  const t = useT(commentTextsEn, commentTextsNl);
  const session = useCommentSession();
  const { seekRequest, actions } = session;
  const seek = useRef(playback.seek);
  useEffect(() => {
    seek.current = playback.seek;
  });
  const lengthKnown = playback.durationMs !== null && playback.durationMs > 0;
  // A seek asked for from the list or a marker; each request carries a fresh number. One asked
  // for before the length is read waits for it.
  useEffect(() => {
    if (seekRequest && lengthKnown) seek.current(seekRequest.value);
  }, [seekRequest, lengthKnown]);

  if (playback.durationMs !== null && !lengthKnown) return null;
  const onFocus = () => {
    playback.pause();
    if (!session.replyTyping && session.active) session.setActive(null);
  };
  const send = async () => {
    const text = session.composerText.trim();
    if (await actions.pin(text, { timestampMs: Math.round(playback.currentTimeMs) })) session.setComposerText('');
  };
  return (
    <div
      className={`flex items-start gap-3 ${lengthKnown ? '' : 'invisible'}`}
      data-moment-composer=""
      inert={!lengthKnown}
      aria-hidden={!lengthKnown || undefined}
    >
      <span className="mt-2 w-14 shrink-0 text-right font-mono text-xs text-muted-foreground tabular-nums">
        {formatMoment(playback.currentTimeMs)}
      </span>
      <div className="flex-1">
        <CommentField
          value={session.composerText}
          onChange={session.setComposerText}
          onSubmit={() => void send()}
          onCancel={() => session.setComposerText('')}
          onFocus={onFocus}
          focusRequest={
            lengthKnown && session.commentRequest?.value === 'composer' ? session.commentRequest.serial : undefined
          }
          placeholder={t.addComment}
          submitLabel={t.comment}
          cancelLabel={t.cancel}
          sending={actions.posting}
        />
      </div>
    </div>
  );
}
