import { buildConfig } from './build-config';

/** The protocol of the desktop host's private scheme, as the page reads it from its location. */
export const DESKTOP_SCHEME_PROTOCOL = 'vellumdesk:';

/** The parts of the page's location that server addresses are built from. */
export type PageLocation = Pick<Location, 'protocol' | 'port'>;

// Slugs become the first label of a host name, so only a DNS label may pass:
// anything else could point the address (and the bearer token) at another host.
const SLUG_PATTERN = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/i;

export function isValidSlug(slug: unknown): slug is string {
  return typeof slug === 'string' && SLUG_PATTERN.test(slug);
}

function splitDomain(portalDomain: string): { host: string; port: string } {
  const match = /^(.*?)(?::(\d+))?$/.exec(portalDomain);
  return { host: match?.[1] ?? portalDomain, port: match?.[2] ?? '' };
}

function hostAddress(protocol: string, label: string, location: PageLocation, portalDomain: string): string {
  const domain = splitDomain(portalDomain);
  const port = location.port || domain.port;
  return `${protocol}//${label}.${domain.host}${port ? `:${port}` : ''}`;
}

/** The server address of an organisation's portal; `app` gives the app host. */
export function organizationBaseUrl(
  slug: string,
  location: PageLocation = window.location,
  portalDomain: string = buildConfig.portalDomain,
): string {
  if (!isValidSlug(slug)) throw new Error(`Invalid organization slug: ${JSON.stringify(slug)}`);
  const protocol = location.protocol === DESKTOP_SCHEME_PROTOCOL ? 'https:' : location.protocol;
  return hostAddress(protocol, slug, location, portalDomain);
}

/** The app host with the page's own protocol (the private scheme stays as it is). */
export function appHostUrl(
  location: PageLocation = window.location,
  portalDomain: string = buildConfig.portalDomain,
): string {
  return hostAddress(location.protocol, 'app', location, portalDomain);
}
