import { CheckIcon, MoreHorizontalIcon, RotateCcwIcon } from 'lucide-react';
import type { ListedThread } from '@/api/records/comments';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from '@/shared/format-relative-date-time';
import { Avatar, AvatarFallback } from '@/ui/avatar';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { mayDelete, mayEdit, mayResolve, pinLabel } from './comment-rules';
import { useCommentSession } from './comment-session-context';
import { commentTextsEn, commentTextsNl } from './comment-texts';

/** A pinned thread in the list: who opened it, where, when, its first line and its replies. */
export function ThreadSummary({ listed, onOpen }: { listed: ListedThread; onOpen: () => void }) {
  const t = useT(commentTextsEn, commentTextsNl);
  const { locale } = useLocale();
  const { membership, actions } = useCommentSession();
  const { thread, comments } = listed;
  const opening = comments[0];
  const replies = Math.max(0, comments.length - 1);
  const resolved = thread.resolvedAt !== null;
  const canResolve = mayResolve(membership, listed);
  const canChange = opening !== undefined && (mayEdit(membership, opening) || mayDelete(membership, opening));
  const label = pinLabel(thread, t.page);

  return (
    <div className="flex items-start gap-2" data-testid="thread-summary">
      <button
        type="button"
        className="flex min-w-0 flex-1 flex-col gap-1 rounded-md text-left outline-none focus-visible:ring-2 focus-visible:ring-ring"
        onClick={onOpen}
      >
        {opening && (
          <span className="flex min-w-0 items-center gap-2">
            <Avatar aria-hidden="true" className="size-6">
              <AvatarFallback className="text-[0.625rem]">{opening.authorInitials || '?'}</AvatarFallback>
            </Avatar>
            <span className="truncate text-sm font-medium">{opening.authorName}</span>
          </span>
        )}
        <span className="text-xs text-muted-foreground">
          {label}
          {opening && ` · ${formatRelativeDateTime(opening.createdAt, RELATIVE_DATE_TIME_TEXTS[locale])}`}
        </span>
        <span className={cn('truncate text-sm', !opening && 'text-muted-foreground')}>
          {opening ? opening.body : t.noComments}
        </span>
        {replies > 0 && (
          <span className="text-xs text-muted-foreground">
            {replies} {replies === 1 ? t.reply : t.replies}
          </span>
        )}
      </button>
      <div className="flex shrink-0 items-center">
        {canResolve ? (
          <Button
            variant="ghost"
            size="icon"
            className="size-7"
            aria-label={resolved ? t.reopen : t.resolve}
            title={resolved ? t.reopen : t.resolve}
            disabled={actions.sending}
            onClick={() => void actions.setResolved(thread.id, !resolved)}
          >
            {resolved ? <RotateCcwIcon aria-hidden="true" /> : <CheckIcon aria-hidden="true" />}
          </Button>
        ) : (
          resolved && <Badge tone="green">{t.resolved}</Badge>
        )}
        {canChange && (
          <Button variant="ghost" size="icon" className="size-7" aria-label={t.commentActions} onClick={onOpen}>
            <MoreHorizontalIcon aria-hidden="true" />
          </Button>
        )}
      </div>
    </div>
  );
}
