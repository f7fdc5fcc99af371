import { organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { saveDesktopSession, type StoredSession } from '@/foundation/base/desktop-session';
import { apiClient } from './api-client';
import { followSessionToken, getSessionToken, setSessionToken } from './session-token';

export { getSessionToken, setSessionToken };

let boundSlug: string | null = null;
let administratorToken: string | null = null;

followSessionToken((token) => apiClient.setAuthHeader(token));

export function hasBoundSlug(): boolean {
  return boundSlug !== null;
}

export function getBoundSlug(): string | null {
  return boundSlug;
}

/**
 * While a platform administrator acts as an organisation's admin in the desktop host: their own
 * token, kept aside in the vault beside the binding; otherwise null.
 */
export function getAdministratorToken(): string | null {
  return administratorToken;
}

/**
 * The portal's web address, for links meant for other people: the page's own origin in a
 * browser; in the desktop window (whose pages live on a private scheme) the bound
 * organisation's portal host.
 */
export function portalWebOrigin(desktop: boolean = isDesktop()): string {
  if (desktop && boundSlug !== null) return organizationBaseUrl(boundSlug);
  return window.location.origin;
}

/** Points the API client at the bound organisation (or the app host) with the session's token. */
export function applyDesktopSession(session: StoredSession | null | undefined): void {
  boundSlug = session?.slug ?? null;
  administratorToken = (session?.slug && session.administratorToken) || null;
  apiClient.setBaseUrl(organizationBaseUrl(boundSlug ?? 'app'));
  setSessionToken(session?.token || null);
}

/**
 * Stores the binding to an organisation and reloads, so the next boot opens that portal. An
 * administrator's token kept aside (given, or the current binding's) stays beside it.
 */
export async function bindDesktopSession(
  slug: string,
  reload: () => void = () => window.location.reload(),
  keptAside: string | null = administratorToken,
): Promise<void> {
  const token = getSessionToken();
  if (!token) throw new Error('bindDesktopSession called with no token captured');
  await saveDesktopSession(keptAside ? { slug, token, administratorToken: keptAside } : { slug, token });
  reload();
}

/**
 * Opens `path` of an organisation's portal after its slug changed (a full page load). In the
 * desktop host the vault's binding follows first, so that the next start opens the new address
 * rather than one that no longer answers.
 */
export async function openRenamedPortal(
  slug: string,
  path: string,
  desktop: boolean,
  go: (url: string) => void = (url) => window.location.assign(url),
): Promise<void> {
  if (desktop) {
    await bindDesktopSession(slug, () => go(path));
    return;
  }
  go(`${organizationBaseUrl(slug)}${path}`);
}
