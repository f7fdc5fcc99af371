import type { QueryClient } from '@tanstack/react-query';
import { matchRoutes, type RouteObject } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import { planRead, prefetchReads } from '@/api/prefetch-reads';
import type { Membership } from '@/api/records/membership';
import { readStoredLocale, resolveLocale } from '@/foundation/base/locale';
import { openingReadsOf } from './opening-reads';
import { portalRoutes } from './routes';

/**
 * Starts the portal's first reads as the application mounts, beside the session read instead of
 * after its answer: the membership and the branding, and once the membership is in, the first
 * reads of the screen at `location`. The server answers every read for the session the request
 * carries, so when the session turns out to be gone these reads are refused and, read by no
 * screen, show nothing; the sign-in screen takes over as before. Nothing starts outside the
 * portal's own routes.
 */
export function startPortalOpening(
  queryClient: QueryClient,
  routes: RouteObject[],
  location: { pathname: string; search: string },
): void {
  const matches = matchRoutes(routes, location.pathname) ?? [];
  if (!matches.some(({ route }) => route === portalRoutes)) return;
  // The user's own language is not known before the session; it only words error messages.
  const locale = resolveLocale(null, readStoredLocale(), navigator.language);
  const queries = portalQueries(locale);
  const opening = {
    matches: matches.map(({ params, route }) => ({ params, handle: route.handle as unknown })),
    search: new URLSearchParams(location.search),
  };
  const screenReads = (membership: Membership | null) =>
    membership ? openingReadsOf(opening.matches, { search: opening.search, membership, queries }) : [];
  prefetchReads(queryClient, [planRead(queries.myMembership(), screenReads), planRead(queries.portalBranding())]);
}
