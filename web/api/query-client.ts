import { QueryCache, QueryClient, type Query } from '@tanstack/react-query';
import { toast } from 'sonner';
import { reportError } from '@/foundation/base/error-reporting';
import { ApiRequestError } from './api-request-error';
import { NetworkError } from './network-error';
import { isUnreadPrefetch } from './prefetch-reads';

const SECOND = 1_000;

/**
 * Shows a read that failed for good once, and reports it unless the server or network said why.
 * A prefetch no screen shows yet stays quiet: the screen that opens reads again and says so.
 */
export function handleQueryError(error: unknown, query?: Query<unknown, unknown, unknown>): void {
  if (isUnreadPrefetch(query)) return;
  toast.error(error instanceof Error ? error.message : String(error));
  if (!(error instanceof ApiRequestError) && !(error instanceof NetworkError)) {
    reportError(error);
  }
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    queryCache: new QueryCache({ onError: handleQueryError }),
    defaultOptions: {
      queries: {
        retry: 1,
        retryDelay: (failures) => Math.min(SECOND * 2 ** failures, 30 * SECOND),
        staleTime: 30 * SECOND,
        gcTime: 300 * SECOND,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        // Starts, and continues retries, only while the system reports a network and, for
        // retries, while the window is visible.
        networkMode: 'online',
      },
    },
  });
}

/** The one query cache of the user interface. */
export const queryClient = createQueryClient();
