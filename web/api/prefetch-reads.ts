import type { FetchQueryOptions, Query, QueryClient, QueryKey } from '@tanstack/react-query';

/** Marks a read started before any screen shows it; see `isUnreadPrefetch`. */
const PREFETCH_META = { prefetch: true } as const;

/**
 * A read to start ahead of the screen that shows it, and the reads its answer makes known (a
 * project's folder once the project list is in).
 */
export interface PlannedRead {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- each read keeps its own data type through `planRead`
  query: FetchQueryOptions<any, any, any, any>;
  then?: (data: unknown) => PlannedRead[];
}

/** A planned read whose follow-up sees the answer's own type. */
export function planRead<Data, Key extends QueryKey>(
  query: FetchQueryOptions<Data, Error, Data, Key>,
  then?: (data: Data) => PlannedRead[],
): PlannedRead {
  return { query, then: then as PlannedRead['then'] };
}

/**
 * Starts the reads through the cache, with the same keys, fetchers and freshness rule as the
 * screens: a fresh entry is not fetched again and a fetch under way is shared. A failure is
 * left to the screen that shows the key, which reads it again and reports it.
 */
export function prefetchReads(queryClient: QueryClient, reads: readonly PlannedRead[]): void {
  for (const { query, then } of reads) {
    queryClient
      .fetchQuery({ ...query, meta: { ...query.meta, ...PREFETCH_META } })
      .then((data: unknown) => {
        if (then) prefetchReads(queryClient, then(data));
      })
      .catch(() => {});
  }
}

/**
 * A prefetch that failed while no screen shows its key: its error is nobody's yet. A screen that
 * opens later fetches the key again and reports that failure; one that joined the fetch under
 * way made the key its own and hears of it.
 */
export function isUnreadPrefetch(query: Query<unknown, unknown, unknown, QueryKey> | undefined): boolean {
  return query?.meta?.prefetch === true && query.getObserversCount() === 0;
}
