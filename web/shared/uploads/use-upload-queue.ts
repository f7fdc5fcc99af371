import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState, useSyncExternalStore } from 'react';
import { apiClient } from '../../api/api-client';
import { queryKeys } from '../../api/query-keys';
import { refreshQueries } from '../../api/refresh-queries';
import { useLocale } from '../../foundation/base/locale-provider';
import type { UploadQueueItem } from './upload-item';
import { uploadOneFile, type UploadDeps } from './upload-one-file';
import { UploadQueue } from './upload-queue';

export interface UseUploadQueueOptions {
  /** Refreshes the listings that show a successful item; awaited before its waiter goes on. */
  invalidateFolderContents: (item: UploadQueueItem) => Promise<void> | void;
  /** Defaults to the real API client and transfer. */
  deps?: UploadDeps;
}

/**
 * The screen's own upload queue, made once for the screen. The queue outlives the screen: a
 * batch under way goes on after the user leaves, with the card and the summary notice.
 */
export function useUploadQueue({ invalidateFolderContents, deps }: UseUploadQueueOptions) {
  const queryClient = useQueryClient();
  const { locale } = useLocale();
  const current = useRef({ invalidateFolderContents, locale });
  current.current = { invalidateFolderContents, locale };

  const [queue] = useState(
    () =>
      new UploadQueue({
        invalidateFolderContents: (item) => current.current.invalidateFolderContents(item),
        invalidateFileVersions: (fileId) => refreshQueries(queryClient, [queryKeys.fileVersions(fileId)]),
        locale: () => current.current.locale,
        uploadOne: (item, onProgress, signal) => uploadOneFile(item, deps ?? { api: apiClient }, onProgress, signal),
      }),
  );
  const isUploading = useSyncExternalStore(queue.subscribe, queue.isUploading);
  return { queue, isUploading };
}
