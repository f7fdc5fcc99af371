import { hashKey, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { useLocation, useMatches, type Params } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import { prefetchReads } from '@/api/prefetch-reads';
import { queryKeys } from '@/api/query-keys';
import type { Membership } from '@/api/records/membership';
import type { Locale } from '@/foundation/base/locale';
import { openingReadsOf } from './opening-reads';

const membershipHash = hashKey(queryKeys.myMembership);

/** The address a page opened at: its matched routes with their parameters, and its query. */
interface Opening {
  matches: readonly { params: Params; handle?: unknown }[];
  search: URLSearchParams;
}

/**
 * Calls `onKnown` with the membership the moment it is in the cache: at once when it is there, else
 * as its answer lands, ahead of the render that answer causes. Never for a user without one.
 * Answers a function that stops waiting.
 */
function whenMembershipKnown(queryClient: QueryClient, onKnown: (membership: Membership) => void): () => void {
  const known = queryClient.getQueryData<Membership | null>(queryKeys.myMembership);
  if (known !== undefined) {
    if (known) onKnown(known);
    return () => {};
  }
  const unsubscribe = queryClient.getQueryCache().subscribe((event) => {
    if (event.type !== 'updated' || event.action.type !== 'success') return;
    if (event.query.queryHash !== membershipHash) return;
    unsubscribe();
    const membership = event.query.state.data as Membership | null;
    if (membership) onKnown(membership);
  });
  return unsubscribe;
}

/** Starts the first reads of the screens `opening` shows, through the cache. */
function startOpeningReads(queryClient: QueryClient, opening: Opening, membership: Membership, locale: Locale) {
  const queries = portalQueries(locale);
  prefetchReads(queryClient, openingReadsOf(opening.matches, { search: opening.search, membership, queries }));
}

/**
 * Starts the first reads of the screen the portal opened at once the membership is known, while
 * the screen's module may still be loading. Later moves inside the page are left to the screens;
 * reads already started as the page loaded are found in the cache and not sent again.
 */
export function useOpeningReads(locale: Locale): void {
  const queryClient = useQueryClient();
  const matches = useMatches();
  const { search } = useLocation();
  const [opening] = useState<Opening>(() => ({ matches, search: new URLSearchParams(search) }));
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    return whenMembershipKnown(queryClient, (membership) => {
      started.current = true;
      startOpeningReads(queryClient, opening, membership, locale);
    });
  }, [queryClient, opening, locale]);
}
