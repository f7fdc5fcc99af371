import type { ApiError } from '@/api/api-error';

/** One entry of an upload queue. At most one of `fileId` and `replacesFileId` is set. */
export interface UploadQueueItem {
  /** Fresh for every item. */
  id: string;
  file: File;
  /** Destination folder; absent for the top level and for a new version from a name conflict. */
  folderId?: string;
  /** The existing file this upload adds a version to. */
  fileId?: string;
  /** The existing file this upload replaces. */
  replacesFileId?: string;
  /** The name to store the file under; the file's own name when absent. */
  fileName?: string;
}

/** How one upload ended; a failure holds the server's error, or a plain text to show as it is. */
export type UploadOutcome = { status: 'ok' } | { status: 'error'; error: ApiError | string } | { status: 'cancelled' };

export const INTERNAL_ERROR: ApiError = { code: 'internal_error' };

/** An item for the queue, with its fresh id. */
export function newUploadItem(file: File, fields: Omit<UploadQueueItem, 'id' | 'file'> = {}): UploadQueueItem {
  return { id: crypto.randomUUID(), file, ...fields };
}
