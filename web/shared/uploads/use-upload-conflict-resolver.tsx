import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useLayoutEffect, useState } from 'react';
import { toast } from 'sonner';
import { ApiRequestError } from '@/api/api-request-error';
import { NetworkError } from '@/api/network-error';
import { portalQueries } from '@/api/portal-queries';
import type { PortalFile } from '@/api/records/files';
import { errorMessageOf } from '@/api/run-server-call';
import { reportError } from '@/foundation/base/error-reporting';
import { useLocale } from '@/foundation/base/locale-provider';
import { UploadConflictResolver, type DestinationFolderId } from './upload-conflict-resolver';
import type { UploadQueueItem } from './upload-item';
import { useUploadQuestions } from './upload-questions';

export interface UseUploadConflictResolverOptions {
  /** A folder id (null for the top level), or a function read once at the start of each batch. */
  destinationFolderId: DestinationFolderId;
  enqueueAndWait: (items: readonly UploadQueueItem[]) => Promise<void>;
  filterCollisionCandidates?: (files: readonly PortalFile[]) => readonly PortalFile[];
  isAdmin: boolean;
}

/**
 * A screen's name-conflict resolver. Its questions are asked by the application's upload
 * questions at the root, so a batch goes on after the screen has gone.
 */
export function useUploadConflictResolver({
  destinationFolderId,
  enqueueAndWait,
  filterCollisionCandidates,
  isAdmin,
}: UseUploadConflictResolverOptions) {
  const queryClient = useQueryClient();
  const { locale } = useLocale();
  const questions = useUploadQuestions();
  const [resolver] = useState(
    () =>
      new UploadConflictResolver({
        readListing: (folderId) => queryClient.fetchQuery(portalQueries(locale).folder(folderId)),
        enqueueAndWait,
        filterCollisionCandidates,
        isAdmin,
        questions,
      }),
  );
  useLayoutEffect(() => {
    resolver.configure({
      readListing: (folderId) => queryClient.fetchQuery(portalQueries(locale).folder(folderId)),
      enqueueAndWait,
      filterCollisionCandidates,
      isAdmin,
      questions,
    });
  }, [resolver, queryClient, locale, enqueueAndWait, filterCollisionCandidates, isAdmin, questions]);

  const enqueueResolvingCollisions = useCallback(
    async (files: readonly File[], destination: DestinationFolderId = destinationFolderId) => {
      try {
        await resolver.enqueueResolvingCollisions(files, destination);
      } catch (error) {
        // The destination's listing could not be read: the rest of the batch is not sent.
        if (error instanceof ApiRequestError) toast.error(error.message);
        else {
          if (!(error instanceof NetworkError)) reportError(error);
          toast.error(errorMessageOf({ code: 'internal_error' }, locale));
        }
      }
    },
    [resolver, destinationFolderId, locale],
  );

  return { enqueueResolvingCollisions };
}
