import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { PinPlacement, VersionComments } from '@/api/records/comments';
import type { Requester } from '@/api/request';

/** The fields of a pin: either a place on a page or image, or a moment of a recording. */
function placementFields(placement: PinPlacement) {
  return 'timestampMs' in placement
    ? { timestampMs: placement.timestampMs }
    : { page: placement.page, xPercent: placement.xPercent, yPercent: placement.yPercent };
}

export function commentMethods(request: Requester) {
  return {
    listVersionComments(versionId: string) {
      return request.json<VersionComments>(apiPath`/api/portal/versions/${versionId}/comments`);
    },
    /** Writes in the version's general thread. */
    postComment(versionId: string, text: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/comments`, {
        method: 'POST',
        body: { body: text },
      });
    },
    createPinnedThread(versionId: string, fields: { body: string } & PinPlacement) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/comments/pins`, {
        method: 'POST',
        body: { body: fields.body, ...placementFields(fields) },
      });
    },
    postThreadComment(threadId: string, text: string) {
      return request.json<NotRead>(apiPath`/api/portal/comment-threads/${threadId}/comments`, {
        method: 'POST',
        body: { body: text },
      });
    },
    editComment(commentId: string, text: string) {
      return request.json<NotRead>(apiPath`/api/portal/comments/${commentId}`, {
        method: 'PATCH',
        body: { body: text },
      });
    },
    deleteComment(commentId: string) {
      return request.json<NotRead>(apiPath`/api/portal/comments/${commentId}`, {
        method: 'DELETE',
      });
    },
    resolveThread(threadId: string) {
      return request.json<NotRead>(apiPath`/api/portal/comment-threads/${threadId}/resolve`, {
        method: 'POST',
      });
    },
    reopenThread(threadId: string) {
      return request.json<NotRead>(apiPath`/api/portal/comment-threads/${threadId}/reopen`, {
        method: 'POST',
      });
    },
    /** Callers ignore its failures. */
    markThreadRead(threadId: string) {
      return request.json<NotRead>(apiPath`/api/portal/comment-threads/${threadId}/read`, {
        method: 'POST',
      });
    },
  };
}
