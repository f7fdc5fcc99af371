import { withQuery } from '@/api/paths';
import type { SearchHit, SearchOptions } from '@/api/records/search';
import type { Requester } from '@/api/request';

export function searchMethods(request: Requester) {
  return {
    /** Sends the text as given; the limit only when it is not zero. */
    search(query: string, options: SearchOptions = {}) {
      const params = new URLSearchParams({ q: query });
      if (options.limit) params.append('limit', String(options.limit));
      return request.json<SearchHit[]>(withQuery('/api/portal/search', params));
    },
  };
}
