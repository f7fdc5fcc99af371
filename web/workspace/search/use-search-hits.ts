import { useQuery } from '@tanstack/react-query';
import { portalQueries } from '@/api/portal-queries';
import type { SearchHit } from '@/api/records/search';
import { useLocale } from '@/foundation/base/locale-provider';

const NO_HITS: readonly SearchHit[] = [];

/**
 * The hits for a query, read only when its trimmed text is not blank. A failed read is
 * reported by the cache and counts as no hits.
 */
export function useSearchHits(query: string, limit: number): { hits: readonly SearchHit[]; loading: boolean } {
  const { locale } = useLocale();
  const result = useQuery(portalQueries(locale).search(query, limit));
  // A read waiting for the network to come back is paused, not over: it still counts as loading.
  // A blank query is never read (its query is disabled, so idle).
  return { hits: result.data ?? NO_HITS, loading: result.isPending && result.fetchStatus !== 'idle' };
}
