import { useCallback } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../api/api-client';
import type { FileVersion, PortalFile } from '../../api/records/files';
import { runServerCall } from '../../api/run-server-call';
import { useLocale } from '../../foundation/base/locale-provider';
import { useServerAction } from '../../shared/use-server-action';
import { isWebAddress } from '../viewers/web-address';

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

  const download = useCallback(async () => {
    // Asked afresh every time: a signed address expires.
    const outcome = await runServerCall(() => apiClient.getFileVersionDownloadUrl(versionId), locale);
    if (!outcome.ok) {
      toast.error(outcome.message);
      return;
    }
    if (isWebAddress(outcome.value.url)) window.open(outcome.value.url, '_blank', 'noopener,noreferrer');
  }, [versionId, locale]);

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
    const outcome = await changesAction.run(() => apiClient.requestFileVersionChanges(versionId), { fileId });
    if (outcome && !outcome.ok && outcome.code === 'review_requires_comment') onCommentNeeded();
  }, [changesAction, versionId, fileId, onCommentNeeded]);

  return {
    busy: archiveAction.sending || withdrawAction.sending || approveAction.sending || changesAction.sending,
    download: () => void download(),
    archive: () => void archive(),
    withdraw: () => void withdrawAction.run(() => apiClient.withdrawFileVersion(versionId), { fileId }),
    approve: () => void approveAction.run(() => apiClient.approveFileVersionReview(versionId), { fileId }),
    requestChanges: () => void requestChanges(),
  };
}
