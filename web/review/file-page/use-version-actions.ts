import { useCallback } from 'react';
import { apiClient } from '@/api/api-client';
import type { FileVersion, PortalFile } from '@/api/records/files';
import { useLocale } from '@/foundation/base/locale-provider';
import { downloadVersion } from '@/shared/download-version';
import { useServerAction } from '@/shared/use-server-action';

/**
 * The version actions of the file page. Failures show as error toasts and leave the page as it
 * was; success refreshes what the action changed.
 */
export function useVersionActions(
  file: PortalFile,
  version: FileVersion,
  onArchived: () => void,
  onCommentNeeded: () => void,
) {
  const { locale } = useLocale();
  const archiveAction = useServerAction('archiveVersion', { failure: 'toast' });
  const withdrawAction = useServerAction('withdrawVersion', { failure: 'toast' });
  const approveAction = useServerAction('approveVersion', { failure: 'toast' });
  const changesAction = useServerAction('requestChanges', { failure: 'toast' });
  const fileId = file.id;
  const versionId = version.id;
  // The file's place: its folder's listing shows the version's badge.
  const place = { fileId, folderId: file.folderId || null };

  const archive = useCallback(async () => {
    const outcome = await archiveAction.run(() => apiClient.archiveFileVersion(versionId), {
      fileId,
      folderId: file.folderId || null,
    });
    if (outcome?.ok) onArchived();
  }, [archiveAction, versionId, fileId, file.folderId, onArchived]);

  // Changes are asked for with words: when the server wants a comment first, the page offers
  // the place to write it, beside the toast that says so.
  const requestChanges = useCallback(async () => {
    const outcome = await changesAction.run(() => apiClient.requestFileVersionChanges(versionId), {
      fileId,
      folderId: file.folderId || null,
    });
    if (outcome && !outcome.ok && outcome.code === 'review_requires_comment') onCommentNeeded();
  }, [changesAction, versionId, fileId, file.folderId, onCommentNeeded]);

  return {
    busy: archiveAction.sending || withdrawAction.sending || approveAction.sending || changesAction.sending,
    download: () => void downloadVersion(versionId, locale),
    archive: () => void archive(),
    withdraw: () => void withdrawAction.run(() => apiClient.withdrawFileVersion(versionId), place),
    approve: () => void approveAction.run(() => apiClient.approveFileVersionReview(versionId), place),
    requestChanges: () => void requestChanges(),
  };
}
