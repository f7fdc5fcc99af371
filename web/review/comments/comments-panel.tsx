import { useEffect, useId, useRef } from 'react';
import type { ListedThread } from '@/api/records/comments';
import { useT } from '@/foundation/base/use-t';
import { cn } from '@/ui/cn';
import { Tabs, TabsList, TabsTrigger } from '@/ui/tabs';
import { matchesFilter, type CommentFilter } from './comment-rules';
import { GENERAL_THREAD_DRAFT, useCommentSession } from './comment-session-context';
import { commentTextsEn, commentTextsNl } from './comment-texts';
import { ThreadCard } from './thread-card';
import { ThreadSummary } from './thread-summary';

export interface CommentsPanelProps {
  /** `card`: the admin's floating side card; `column`: the fixed side column of other roles. */
  layout: 'card' | 'column';
}

/** The comment threads of the shown version: the general thread and the pins, open or resolved. */
export function CommentsPanel({ layout }: CommentsPanelProps) {
  const t = useT(commentTextsEn, commentTextsNl);
  const session = useCommentSession();
  const { comments, filter, pinMode, active, actions } = session;

  const changeFilter = (next: CommentFilter) => {
    session.setFilter(next);
    const activeThread = active && comments?.pins.find((listed) => listed.thread.id === active.id);
    if (activeThread && !matchesFilter(activeThread.thread, next)) session.setActive(null);
  };
  const postInGeneral = async (text: string) => {
    const posted = await actions.postInGeneral(text);
    if (posted && filter === 'resolved') session.setFilter('open');
    return posted;
  };

  const general = comments?.general ?? null;
  const showGeneral =
    comments !== undefined &&
    (pinMode === 'none' || general !== null) &&
    matchesFilter(general?.thread ?? null, filter);
  const pins = comments?.pins.filter((listed) => matchesFilter(listed.thread, filter)) ?? [];
  // Both tabs filter the one list below, which is therefore the panel each of them controls.
  const listId = useId();

  return (
    <section aria-label={t.title} data-layout={layout} className="flex min-h-0 flex-1 flex-col gap-3 p-4">
      <Tabs value={filter} onValueChange={(value) => changeFilter(value as CommentFilter)}>
        <TabsList aria-label={t.filterLabel}>
          <TabsTrigger value="open" aria-controls={listId}>
            {t.open}
          </TabsTrigger>
          <TabsTrigger value="resolved" aria-controls={listId}>
            {t.resolved}
          </TabsTrigger>
        </TabsList>
      </Tabs>
      <div id={listId} role="tabpanel" className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto pr-1">
        {comments === undefined ? (
          <p className="text-sm text-muted-foreground">{t.loading}</p>
        ) : (
          <>
            {showGeneral && (
              <div className="rounded-lg border p-3" data-testid="general-thread">
                <ThreadCard
                  listed={general}
                  draftKey={GENERAL_THREAD_DRAFT}
                  onPost={postInGeneral}
                  focusRequest={session.commentRequest?.value === 'general' ? session.commentRequest.serial : undefined}
                />
              </div>
            )}
            {pins.map((listed) => (
              <PinnedThread key={listed.thread.id} listed={listed} />
            ))}
            {!showGeneral && pins.length === 0 && (
              <p className="text-sm text-muted-foreground">{filter === 'open' ? t.noOpen : t.noResolved}</p>
            )}
          </>
        )}
      </div>
    </section>
  );
}

/** A pinned thread in the list: a summary, expanded into its card while it is the active moment thread. */
function PinnedThread({ listed }: { listed: ListedThread }) {
  const session = useCommentSession();
  const { actions } = session;
  const { thread } = listed;
  const root = useRef<HTMLDivElement>(null);
  const isMoment = thread.timestampMs !== null;
  const expanded = isMoment && session.active?.id === thread.id;
  const activeSource = expanded ? session.active?.source : undefined;

  // Chosen elsewhere (on the timeline, by playback): bring the summary to the top of the list.
  useEffect(() => {
    if (activeSource && activeSource !== 'sidebar') {
      root.current?.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
    }
  }, [activeSource]);

  // A press outside the expanded thread, other than in a menu or a dialog, collapses it.
  const { setActive } = session;
  useEffect(() => {
    if (!expanded) return;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (!target || root.current?.contains(target)) return;
      if (target.closest('[role="menu"], [role="dialog"], [role="alertdialog"], [data-comment-keeps-active]')) return;
      setActive(null);
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [expanded, setActive]);

  const onOpen = () => {
    if (!isMoment) {
      session.requestPin(thread.id);
      return;
    }
    if (expanded) {
      session.setActive(null);
      return;
    }
    session.setActive({ id: thread.id, source: 'sidebar' });
    if (session.composerText.trim() === '') session.requestSeek(thread.timestampMs ?? 0);
  };
  const reply = async (text: string) => {
    const sent = await actions.reply(thread.id, text);
    if (sent && thread.resolvedAt !== null) session.setFilter('open');
    return sent;
  };

  return (
    <div
      ref={root}
      data-thread-id={thread.id}
      className={cn('rounded-lg border p-3', expanded && 'border-primary ring-1 ring-primary')}
    >
      {expanded ? (
        <ThreadCard
          listed={listed}
          draftKey={thread.id}
          showPinLabel
          onPost={reply}
          onResolved={() => session.setActive(null)}
        />
      ) : (
        <ThreadSummary listed={listed} onOpen={onOpen} />
      )}
    </div>
  );
}
