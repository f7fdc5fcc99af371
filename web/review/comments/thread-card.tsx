import { CheckIcon, MoreHorizontalIcon, RotateCcwIcon } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import type { Comment, ListedThread } from '@/api/records/comments';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { formatRelativeDateTime, RELATIVE_DATE_TIME_TEXTS } from '@/shared/format-relative-date-time';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@/ui/dialog';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@/ui/dropdown-menu';
import { CommentAuthor } from './comment-author';
import { CommentField } from './comment-field';
import { cardOrder, mayDelete, mayEdit, mayResolve, pinLabel } from './comment-rules';
import { useCommentSession } from './comment-session-context';
import { commentTextsEn, commentTextsNl } from './comment-texts';
import { markThreadRead } from './use-comment-actions';

export interface ThreadCardProps {
  /** Null for the general thread before anyone has written in it. */
  listed: ListedThread | null;
  /** Where the reply field's text is kept while the card is away: the thread's id, or the general thread's key. */
  draftKey: string;
  /** In the list, each comment's date line starts with the pin's label. */
  showPinLabel?: boolean;
  /** Writes a comment in the thread (a reply, or the general thread's post). */
  onPost: (text: string) => Promise<boolean>;
  /** After resolving from the card: the pop-up closes or the summary collapses. */
  onResolved?: () => void;
  /** Each new number puts the caret in the reply field. */
  focusRequest?: number;
}

/** One thread: its comments with their actions, and a field to reply. */
export function ThreadCard({
  listed,
  draftKey,
  showPinLabel = false,
  onPost,
  onResolved,
  focusRequest,
}: ThreadCardProps) {
  const t = useT(commentTextsEn, commentTextsNl);
  const { membership, actions, canWrite, replyDraft, setReplyDraft } = useCommentSession();
  const reply = replyDraft(draftKey);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<Comment | null>(null);

  const thread = listed?.thread ?? null;
  const participant = listed?.isParticipant ?? false;
  // Seen again whenever the thread's record changes; what the server answers does not matter.
  useEffect(() => {
    if (thread && participant) markThreadRead(thread.id);
  }, [thread, participant]);

  const canResolve = listed !== null && mayResolve(membership, listed);
  const resolved = thread?.resolvedAt != null;
  const comments = listed?.comments ?? [];
  const opening = comments[0] ?? null;
  const { shareNote, others } = cardOrder(comments);
  const label = thread && showPinLabel ? pinLabel(thread, t.page) : null;

  const send = async () => {
    if (await onPost(reply.trim())) setReplyDraft(draftKey, '');
  };
  const toggleResolved = async () => {
    if (!thread) return;
    const resolving = !resolved;
    if ((await actions.setResolved(thread.id, resolving)) && resolving) onResolved?.();
  };
  const confirmDelete = async () => {
    if (deleting && (await actions.remove(deleting.id))) setDeleting(null);
  };

  const resolveButton = canResolve && (
    <Button
      variant="ghost"
      size="icon"
      className="size-7"
      aria-label={resolved ? t.reopen : t.resolve}
      title={resolved ? t.reopen : t.resolve}
      disabled={actions.sending}
      onClick={() => void toggleResolved()}
    >
      {resolved ? <RotateCcwIcon aria-hidden="true" /> : <CheckIcon aria-hidden="true" />}
    </Button>
  );

  const renderComment = (comment: Comment) => (
    <CommentItem
      key={comment.id}
      comment={comment}
      label={label}
      extra={comment === opening ? resolveButton : null}
      canEdit={mayEdit(membership, comment)}
      canDelete={mayDelete(membership, comment)}
      editing={editingId === comment.id}
      editDisabled={(editingId !== null && editingId !== comment.id) || actions.sending}
      onEdit={() => setEditingId(comment.id)}
      onEndEdit={() => setEditingId(null)}
      onSave={(text) => actions.edit(comment.id, text)}
      saving={actions.sending}
      onDelete={() => setDeleting(comment)}
    />
  );

  return (
    <div className="flex flex-col gap-3" data-testid="thread-card">
      {resolved && !canResolve && (
        <div>
          <Badge tone="green">{t.resolved}</Badge>
        </div>
      )}
      {comments.length === 0 && (
        <div className="flex items-center justify-between gap-2">
          <p className="text-sm text-muted-foreground">{t.noComments}</p>
          {resolveButton}
        </div>
      )}
      {shareNote && (
        <figure className="rounded-md border bg-muted/40 p-2">
          <figcaption className="mb-1 text-xs font-medium text-muted-foreground">{t.sharedVersion}</figcaption>
          {renderComment(shareNote)}
        </figure>
      )}
      {others.map(renderComment)}
      {canWrite && (
        <CommentField
          value={reply}
          onChange={(text) => setReplyDraft(draftKey, text)}
          onSubmit={() => void send()}
          placeholder={t.addComment}
          submitLabel={t.comment}
          sending={actions.posting}
          focusRequest={focusRequest}
        />
      )}
      <Dialog open={deleting !== null} onOpenChange={(open) => !open && setDeleting(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{deleting === opening ? t.deleteThreadTitle : t.deleteCommentTitle}</DialogTitle>
            <DialogDescription>{deleting === opening ? t.deleteThreadText : t.deleteCommentText}</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDeleting(null)}>
              {t.cancel}
            </Button>
            <Button variant="destructive" disabled={actions.sending} onClick={() => void confirmDelete()}>
              {t.delete}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

interface CommentItemProps {
  comment: Comment;
  label: string | null;
  extra: ReactNode;
  canEdit: boolean;
  canDelete: boolean;
  editing: boolean;
  editDisabled: boolean;
  onEdit: () => void;
  onEndEdit: () => void;
  onSave: (text: string) => Promise<boolean>;
  saving: boolean;
  onDelete: () => void;
}

function CommentItem(props: CommentItemProps) {
  const { comment, label, extra, canEdit, canDelete, editing } = props;
  const t = useT(commentTextsEn, commentTextsNl);
  const { locale } = useLocale();
  const [text, setText] = useState(comment.body);
  const date = formatRelativeDateTime(comment.createdAt, RELATIVE_DATE_TIME_TEXTS[locale]);
  const save = async () => {
    if (await props.onSave(text.trim())) props.onEndEdit();
  };

  return (
    <article className="flex flex-col gap-1" data-testid="comment">
      <div className="flex items-center justify-between gap-2">
        <CommentAuthor comment={comment} />
        <div className="flex shrink-0 items-center">
          {extra}
          {(canEdit || canDelete) && (
            <DropdownMenu modal={false}>
              <DropdownMenuTrigger asChild>
                <Button variant="ghost" size="icon" className="size-7" aria-label={t.commentActions}>
                  <MoreHorizontalIcon aria-hidden="true" />
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end">
                {canEdit && (
                  <DropdownMenuItem
                    disabled={props.editDisabled}
                    onSelect={() => {
                      setText(comment.body);
                      props.onEdit();
                    }}
                  >
                    {t.edit}
                  </DropdownMenuItem>
                )}
                {canDelete && (
                  <DropdownMenuItem variant="destructive" onSelect={props.onDelete}>
                    {t.delete}
                  </DropdownMenuItem>
                )}
              </DropdownMenuContent>
            </DropdownMenu>
          )}
        </div>
      </div>
      <p className="text-xs text-muted-foreground">
        {label && `${label} · `}
        {date}
        {comment.editedAt && t.edited}
      </p>
      {editing ? (
        <CommentField
          value={text}
          onChange={setText}
          onSubmit={() => void save()}
          onCancel={props.onEndEdit}
          placeholder={t.addComment}
          submitLabel={t.save}
          cancelLabel={t.cancel}
          sending={props.saving}
          focusOnMount
        />
      ) : (
        <p className="text-sm break-words whitespace-pre-wrap">{comment.body}</p>
      )}
    </article>
  );
}
