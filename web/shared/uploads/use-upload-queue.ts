import { useQueryClient } from '@tanstack/react-query';
import { useLayoutEffect, useState, useSyncExternalStore } from 'react';
import { apiClient } from '@/api/api-client';
import { queryKeys } from '@/api/query-keys';
import { refreshQueries } from '@/api/refresh-queries';
import type { Locale } from '@/foundation/base/locale';
import { useLocale } from '@/foundation/base/locale-provider';
import type { UploadQueueItem } from './upload-item';
import { uploadOneFile, type UploadDeps } from './upload-one-file';
import { UploadQueue } from './upload-queue';

type InvalidateFolderContents = (item: UploadQueueItem) => Promise<void> | void;

export interface UseUploadQueueOptions {
  /** Refreshes the listings that show a successful item; awaited before its waiter goes on. */
  invalidateFolderContents: InvalidateFolderContents;
  /** Defaults to the real API client and transfer. */
  deps?: UploadDeps;
}

/** What the queue reads of its screen, kept current by each render; it outlives the screen. */
class ScreenSettings {
  constructor(
    public invalidateFolderContents: InvalidateFolderContents,
    public locale: Locale,
  ) {}

  update(invalidateFolderContents: InvalidateFolderContents, locale: Locale): void {
    this.invalidateFolderContents = invalidateFolderContents;
    this.locale = locale;
  }
}

/**
 * The screen's own upload queue, made once for the screen. The queue outlives the screen: a
 * batch under way goes on after the user leaves, with the card and the summary notice.
 */
export function useUploadQueue({ invalidateFolderContents, deps }: UseUploadQueueOptions) {
  const queryClient = useQueryClient();
  const { locale } = useLocale();
  const [{ queue, settings }] = useState(() => {
    const settings = new ScreenSettings(invalidateFolderContents, locale);
    const queue = new UploadQueue({
      invalidateFolderContents: (item) => settings.invalidateFolderContents(item),
      invalidateFileVersions: (fileId) => refreshQueries(queryClient, [queryKeys.fileVersions(fileId)]),
      locale: () => settings.locale,
      uploadOne: (item, onProgress, signal) => uploadOneFile(item, deps ?? { api: apiClient }, onProgress, signal),
    });
    return { queue, settings };
  });
  useLayoutEffect(
    () => settings.update(invalidateFolderContents, locale),
    [settings, invalidateFolderContents, locale],
  );
  const isUploading = useSyncExternalStore(queue.subscribe, queue.isUploading);
  return { queue, isUploading };
}
