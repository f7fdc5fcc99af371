import type { NotRead } from '@/api/api-error';
import { apiPath, trimmedOrAbsent } from '@/api/paths';
import type { SignedUrl } from '@/api/records/files';
import type { BulkShareResult, ShareIntent } from '@/api/records/sharing';
import type { Requester } from '@/api/request';

export interface ShareFields {
  intent: ShareIntent;
  /** Left out when blank after trimming. */
  note?: string;
}

/** File versions: sharing, review decisions, previews and downloads. */
export function versionMethods(request: Requester) {
  return {
    archiveFileVersion(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}`, {
        method: 'DELETE',
      });
    },
    shareFileVersion(versionId: string, fields: ShareFields) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/share`, {
        method: 'POST',
        body: { intent: fields.intent, note: trimmedOrAbsent(fields.note) },
      });
    },
    bulkShareFileVersions(versionIds: readonly string[], fields: ShareFields) {
      return request.json<BulkShareResult[]>('/api/portal/versions/share', {
        method: 'POST',
        body: {
          fileVersionIds: [...versionIds],
          intent: fields.intent,
          note: trimmedOrAbsent(fields.note),
        },
      });
    },
    withdrawFileVersion(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/withdraw`, {
        method: 'POST',
      });
    },
    approveFileVersionReview(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/approve`, {
        method: 'POST',
      });
    },
    requestFileVersionChanges(versionId: string) {
      return request.json<NotRead>(apiPath`/api/portal/versions/${versionId}/request-changes`, {
        method: 'POST',
      });
    },
    getFileVersionPreviewUrl(versionId: string) {
      return request.json<SignedUrl>(apiPath`/api/portal/versions/${versionId}/preview-url`);
    },
    getFileVersionDownloadUrl(versionId: string) {
      return request.json<SignedUrl>(apiPath`/api/portal/versions/${versionId}/download-url`);
    },
  };
}
