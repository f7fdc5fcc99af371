import type { QueryClient } from '@tanstack/react-query';
import { ApiRequestError } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import type { FolderContents } from '@/api/records/files';
import { errorMessageOf } from '@/api/run-server-call';
import type { Locale } from '@/foundation/base/locale';

/** A destination's listing, or the message saying why it could not be read. */
export type ListingOutcome = { ok: true; value: FolderContents } | { ok: false; message: string };

/**
 * Reads a folder's contents through the query cache: a listing still fresh is used as it is,
 * unless `fresh` asks for the server's current one.
 */
export async function readListing(
  queryClient: QueryClient,
  locale: Locale,
  folderId: string | null,
  { fresh = false }: { fresh?: boolean } = {},
): Promise<ListingOutcome> {
  try {
    const value = await queryClient.fetchQuery({
      ...portalQueries(locale).folder(folderId),
      ...(fresh ? { staleTime: 0 } : {}),
    });
    return { ok: true, value };
  } catch (error) {
    const message =
      error instanceof ApiRequestError ? error.message : errorMessageOf({ code: 'internal_error' }, locale);
    return { ok: false, message };
  }
}
