import { useMemo } from 'react';
import { apiClient } from '@/api/api-client';
import type { PinPlacement } from '@/api/records/comments';
import { useServerAction } from '@/shared/use-server-action';

/**
 * The comment actions of one version, each showing its failure as an error toast and refreshing
 * the version's comments on success. Each returns whether it succeeded. The comment session
 * holds one set for the whole version, so that every card knows what is being sent.
 */
export function useCommentActions(versionId: string) {
  const post = useServerAction('postComment', { failure: 'toast' });
  const reply = useServerAction('replyToComment', { failure: 'toast' });
  const pin = useServerAction('pinComment', { failure: 'toast' });
  const edit = useServerAction('editComment', { failure: 'toast' });
  const remove = useServerAction('deleteComment', { failure: 'toast' });
  const resolve = useServerAction('resolveThread', { failure: 'toast' });
  const reopen = useServerAction('reopenThread', { failure: 'toast' });

  return useMemo(() => {
    const input = { versionId };
    const succeeded = async (outcome: Promise<{ ok: boolean } | null>) => (await outcome)?.ok === true;
    return {
      /** Any change of the version's comments is running. */
      sending: [post, reply, pin, edit, remove, resolve, reopen].some((action) => action.sending),
      /** A new comment (post, reply or pin) is being sent. */
      posting: post.sending || reply.sending || pin.sending,
      postInGeneral: (text: string) => succeeded(post.run(() => apiClient.postComment(versionId, text), input)),
      reply: (threadId: string, text: string) =>
        succeeded(reply.run(() => apiClient.postThreadComment(threadId, text), input)),
      pin: (text: string, placement: PinPlacement) =>
        succeeded(pin.run(() => apiClient.createPinnedThread(versionId, { body: text, ...placement }), input)),
      edit: (commentId: string, text: string) =>
        succeeded(edit.run(() => apiClient.editComment(commentId, text), input)),
      remove: (commentId: string) => succeeded(remove.run(() => apiClient.deleteComment(commentId), input)),
      setResolved: (threadId: string, resolved: boolean) =>
        resolved
          ? succeeded(resolve.run(() => apiClient.resolveThread(threadId), input))
          : succeeded(reopen.run(() => apiClient.reopenThread(threadId), input)),
    };
    // Each action's object is new on every render; what changes is its run and its sending state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [
    versionId,
    post.run,
    post.sending,
    reply.run,
    reply.sending,
    pin.run,
    pin.sending,
    edit.run,
    edit.sending,
    remove.run,
    remove.sending,
    resolve.run,
    resolve.sending,
    reopen.run,
    reopen.sending,
  ]);
}

export type CommentActions = ReturnType<typeof useCommentActions>;

/** Tells the server the viewer has seen a thread; the answer, whatever it is, is not shown. */
export function markThreadRead(threadId: string): void {
  apiClient.markThreadRead(threadId).catch(() => undefined);
}
