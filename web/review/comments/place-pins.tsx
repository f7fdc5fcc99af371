import { MessageSquareIcon } from 'lucide-react';
import { HoverCard } from 'radix-ui';
import { useEffect, useRef, useState, type MouseEvent, type PointerEvent } from 'react';
import type { ListedThread } from '@/api/records/comments';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from '@/shared/format-relative-date-time';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { CommentAuthor } from './comment-author';
import { CommentField } from './comment-field';
import { useCommentSession } from './comment-session-context';
import { commentTextsEn, commentTextsNl } from './comment-texts';
import { KEEPS_DRAFT_OPEN, KEEPS_POP_UP_OPEN, type DrawnPage } from './overlay-types';
import { pinPointFromClick } from './pin-geometry';
import { PinPopUp } from './pin-pop-up';
import { ThreadCard } from './thread-card';

// A speech bubble whose tip, 1 pixel from the left and 21 from the top, marks the point.
const PIN_CURSOR = `url("data:image/svg+xml,${encodeURIComponent(
  '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="21" viewBox="0 0 16 21"><path d="M1 20V3a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H6z" fill="#0f766e" stroke="#fff" stroke-width="1.2"/></svg>',
)}") 1 21, crosshair`;

/** The pins of one drawn page: markers of its open threads, placing a new pin, the pop-ups. */
export function PlacePinLayer({ page, zoom, surface, panning }: DrawnPage) {
  const t = useT(commentTextsEn, commentTextsNl);
  const session = useCommentSession();
  const { comments, draft, openPinId, placing } = session;
  const [layer, setLayer] = useState<HTMLDivElement | null>(null);
  const pressClosedSomething = useRef(false);

  const pins = (comments?.pins ?? []).filter(
    (listed) => listed.thread.page === page && listed.thread.xPercent !== null,
  );
  const openHere = pins.find((listed) => listed.thread.id === openPinId && listed.thread.resolvedAt === null) ?? null;
  const draftHere = draft?.page === page ? draft : null;
  const takesClicks = placing && !panning;

  // A press that begins while a pop-up or the draft is open only closes them. The pop-up closes
  // as the press begins, before this layer hears of it, and leaves the press behind to say so.
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    pressClosedSomething.current =
      openHere !== null || draftHere !== null || session.pressClosedPopUp(event.nativeEvent);
  };
  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    if (!takesClicks || event.target !== event.currentTarget) return;
    if (pressClosedSomething.current) {
      pressClosedSomething.current = false;
      return;
    }
    const box = (surface ?? event.currentTarget).getBoundingClientRect();
    session.setOpenPinId(null);
    session.setDraft({ body: '', page, ...pinPointFromClick(event.clientX, event.clientY, box) });
  };

  // Pins are placed by pointing at the page; the same thoughts can always go to the general
  // thread or a reply from the keyboard.
  return (
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-noninteractive-element-interactions
    <div
      ref={setLayer}
      data-pin-layer={page}
      role="group"
      aria-label={t.commentsOnPage}
      className={cn('absolute inset-0', takesClicks ? 'pointer-events-auto' : 'pointer-events-none')}
      style={takesClicks ? { cursor: PIN_CURSOR } : undefined}
      onPointerDown={onPointerDown}
      onClick={onClick}
    >
      {pins
        .filter((listed) => listed.thread.resolvedAt === null)
        .map((listed) => (
          <PinMarker
            key={listed.thread.id}
            listed={listed}
            previewAllowed={openHere === null && draftHere === null}
            open={openHere?.thread.id === listed.thread.id}
          />
        ))}
      {draftHere && (
        <PinPopUp
          anchor={surface ?? layer}
          xPercent={draftHere.xPercent}
          yPercent={draftHere.yPercent}
          label={t.addComment}
          keepOpen={KEEPS_DRAFT_OPEN}
          layoutKey={zoom}
          onOutsidePress={(event) => {
            session.notePressThatClosed(event);
            session.setDraft(null);
          }}
        >
          <DraftComposer />
        </PinPopUp>
      )}
      {openHere && (
        <PinPopUp
          anchor={surface ?? layer}
          xPercent={openHere.thread.xPercent ?? 0}
          yPercent={openHere.thread.yPercent ?? 0}
          label={t.openPinThread}
          keepOpen={KEEPS_POP_UP_OPEN}
          layoutKey={zoom}
          onOutsidePress={(event) => {
            session.notePressThatClosed(event);
            session.setOpenPinId(null);
          }}
        >
          <PinThread listed={openHere} />
        </PinPopUp>
      )}
    </div>
  );
}

function PinMarker({ listed, previewAllowed, open }: { listed: ListedThread; previewAllowed: boolean; open: boolean }) {
  const t = useT(commentTextsEn, commentTextsNl);
  const { locale } = useLocale();
  const session = useCommentSession();
  const marker = useRef<HTMLButtonElement>(null);
  const { thread, comments } = listed;
  const opening = comments[0];

  // Asked for from the list: scroll the marker into the middle of the view once it is drawn, and
  // only once per request, however often its page is drawn again.
  const { pinRequest: request, scrolledPinRequestRef } = session;
  useEffect(() => {
    if (request?.value !== thread.id || scrolledPinRequestRef.current === request.serial) return;
    scrolledPinRequestRef.current = request.serial;
    marker.current?.scrollIntoView?.({ behavior: 'smooth', block: 'center', inline: 'center' });
  }, [request, thread.id, scrolledPinRequestRef]);

  const button = (
    <button
      ref={marker}
      type="button"
      data-pin-marker={thread.id}
      aria-label={t.openPinThread}
      aria-expanded={open}
      className={cn(
        'pointer-events-auto absolute flex size-7 -translate-x-1/2 -translate-y-full items-center justify-center rounded-full border-2 border-white bg-primary text-primary-foreground shadow-md outline-none focus-visible:ring-2 focus-visible:ring-ring',
        open && 'ring-2 ring-primary ring-offset-2',
      )}
      style={{ left: `${thread.xPercent ?? 0}%`, top: `${thread.yPercent ?? 0}%` }}
      onPointerDown={(event: PointerEvent) => event.stopPropagation()}
      onClick={(event) => {
        event.stopPropagation();
        session.setDraft(null);
        session.setOpenPinId(thread.id);
      }}
    >
      <MessageSquareIcon aria-hidden="true" className="size-3.5" />
    </button>
  );
  if (!previewAllowed) return button;
  return (
    <HoverCard.Root openDelay={150} closeDelay={200}>
      <HoverCard.Trigger asChild>{button}</HoverCard.Trigger>
      <HoverCard.Portal>
        <HoverCard.Content
          side="right"
          sideOffset={8}
          className="z-40 w-64 rounded-lg border bg-popover p-3 text-popover-foreground shadow-md"
        >
          {opening ? (
            <div className="flex flex-col gap-1">
              <CommentAuthor comment={opening} />
              <p className="text-xs text-muted-foreground">
                {formatRelativeDateTime(opening.createdAt, RELATIVE_DATE_TIME_TEXTS[locale])}
              </p>
              <p className="line-clamp-2 text-sm whitespace-pre-wrap">{opening.body}</p>
            </div>
          ) : (
            <p className="text-sm text-muted-foreground">{t.noComments}</p>
          )}
        </HoverCard.Content>
      </HoverCard.Portal>
    </HoverCard.Root>
  );
}

/** A pinned thread in its pop-up. */
function PinThread({ listed }: { listed: ListedThread }) {
  const session = useCommentSession();
  const reply = async (text: string) => {
    const sent = await session.actions.reply(listed.thread.id, text);
    if (sent && listed.thread.resolvedAt !== null) session.setFilter('open');
    return sent;
  };
  return (
    <ThreadCard
      listed={listed}
      draftKey={listed.thread.id}
      onPost={reply}
      onResolved={() => session.setOpenPinId(null)}
    />
  );
}

/** The field of a new place pin. */
function DraftComposer() {
  const t = useT(commentTextsEn, commentTextsNl);
  const session = useCommentSession();
  const { draft, actions } = session;
  const send = async () => {
    if (!draft) return;
    const { body, page, xPercent, yPercent } = draft;
    if (await actions.pin(body.trim(), { page, xPercent, yPercent })) session.setDraft(null);
  };
  return (
    <CommentField
      value={draft?.body ?? ''}
      onChange={(body) => draft && session.setDraft({ ...draft, body })}
      onSubmit={() => void send()}
      onCancel={() => session.setDraft(null)}
      placeholder={t.addComment}
      submitLabel={t.comment}
      cancelLabel={t.cancel}
      sending={actions.posting}
      focusOnMount
    />
  );
}

/** The viewer control that switches pin placing mode. */
export function PinModeToggle() {
  const t = useT(commentTextsEn, commentTextsNl);
  const { placing, setPlacing } = useCommentSession();
  return (
    <Button
      variant={placing ? 'default' : 'outline'}
      size="icon"
      aria-label={t.toggleCommentMode}
      aria-pressed={placing}
      title={t.toggleCommentMode}
      onClick={() => setPlacing(!placing)}
    >
      <MessageSquareIcon aria-hidden="true" />
    </Button>
  );
}
