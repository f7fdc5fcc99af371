import { hashKey, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { useLocation, useMatches } from 'react-router';
import { portalQueries } from '../../api/portal-queries';
import { prefetchReads } from '../../api/prefetch-reads';
import { queryKeys } from '../../api/query-keys';
import type { Membership } from '../../api/records/membership';
import type { Locale } from '../base/locale';
import { openingReadsOf } from './opening-reads';

const membershipHash = hashKey(queryKeys.myMembership);

/**
 * Starts the first reads of the screen the page opened at the moment the membership arrives,
 * before the portal renders and while the screen's module may still be loading. Later moves
 * inside the page are left to the screens.
 */
export function useOpeningReads(locale: Locale): void {
  const queryClient = useQueryClient();
  const matches = useMatches();
  const { search } = useLocation();
  const [opening] = useState(() => ({ matches, search: new URLSearchParams(search) }));
  const started = useRef(false);

  useEffect(() => {
    const start = (membership: Membership | null | undefined) => {
      if (!membership || started.current) return;
      started.current = true;
      const queries = portalQueries(locale);
      prefetchReads(queryClient, openingReadsOf(opening.matches, { search: opening.search, membership, queries }));
    };
    const known = queryClient.getQueryData<Membership | null>(queryKeys.myMembership);
    if (known !== undefined) {
      start(known);
      return;
    }
    // Told by the cache as the answer lands, ahead of the render it causes.
    const unsubscribe = queryClient.getQueryCache().subscribe((event) => {
      if (event.type !== 'updated' || event.action.type !== 'success') return;
      if (event.query.queryHash !== membershipHash) return;
      unsubscribe();
      start(event.query.state.data as Membership | null);
    });
    return unsubscribe;
  }, [queryClient, opening, locale]);
}
