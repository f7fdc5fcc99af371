import type { QueryClient, QueryKey } from '@tanstack/react-query';

/**
 * Marks every entry whose key begins with one of the given keys as stale, fetches the shown
 * ones again at once (together) and waits for them. Failed fetches go to the cache's error
 * handler; they do not fail the refresh.
 */
export async function refreshQueries(client: QueryClient, keys: readonly QueryKey[]): Promise<void> {
  await Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey })));
}
