import type { ApiClient } from '@/api/api-client';
import { isApiErrorBody } from '@/api/api-error';
import { sendFileBytes, type ProgressListener } from './send-file-bytes';
import { INTERNAL_ERROR, type UploadOutcome, type UploadQueueItem } from './upload-item';

/** The two server calls of an upload. */
export type UploadApi = Pick<ApiClient, 'requestFileUploadUrl' | 'confirmFileUpload'>;

export interface UploadDeps {
  api: UploadApi;
  send?: typeof sendFileBytes;
}

/**
 * Uploads one item: asks for a ticket, sends the bytes straight to its address, then confirms.
 * A cancel before the confirmation is sent ends the item as cancelled, and nothing is confirmed.
 */
export async function uploadOneFile(
  item: UploadQueueItem,
  { api, send = sendFileBytes }: UploadDeps,
  onProgress: ProgressListener,
  signal: AbortSignal,
): Promise<UploadOutcome> {
  const contentType = item.file.type;
  const fileName = item.fileName ?? item.file.name;
  const located = {
    ...(item.folderId ? { folderId: item.folderId } : {}),
    ...(item.replacesFileId ? { replacesFileId: item.replacesFileId } : {}),
  };
  const ticket = await api.requestFileUploadUrl({
    contentType,
    fileName,
    ...located,
    ...(item.fileId ? { fileId: item.fileId } : {}),
  });
  if (isApiErrorBody(ticket)) return { status: 'error', error: ticket.error };

  const transfer = await send(ticket, item.file, onProgress, signal);
  if (transfer === 'failed') return { status: 'error', error: INTERNAL_ERROR };
  if (transfer === 'cancelled' || signal.aborted) return { status: 'cancelled' };

  const confirmation = await api.confirmFileUpload({
    contentType,
    fileName,
    ...located,
    fileId: ticket.fileId,
    fileVersionId: ticket.fileVersionId,
    storageKey: ticket.storageKey,
  });
  return isApiErrorBody(confirmation) ? { status: 'error', error: confirmation.error } : { status: 'ok' };
}
