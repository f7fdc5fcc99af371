/** Which of the two route tables a page uses for its whole lifetime. */
export type RouteSet = 'app-host' | 'portal';

export interface RouteSetInputs {
  desktop: boolean;
  /** Desktop only: whether a session bound to an organisation was applied at boot. */
  boundSlug: boolean;
  /** The page's host name, without port; empty when the page has none. */
  hostname: string;
  /** The build's portal domain, possibly with a port. */
  portalDomain: string;
}

export function chooseRouteSet({ desktop, boundSlug, hostname, portalDomain }: RouteSetInputs): RouteSet {
  if (desktop) return boundSlug ? 'portal' : 'app-host';
  const domainHost = portalDomain.replace(/:\d+$/, '').toLowerCase();
  if (hostname === '' || hostname.toLowerCase() === `app.${domainHost}`) return 'app-host';
  return 'portal';
}
