import { apiClient } from './api-client';
import { organizationBaseUrl } from '../foundation/base/base-urls';
import { saveDesktopSession, type DesktopSession } from '../foundation/base/desktop-session';

// One per page load. The token lives only here and in the keychain, never in web storage.
let sessionToken: string | null = null;
let boundSlug: string | null = null;

export function getSessionToken(): string | null {
  return sessionToken;
}

export function setSessionToken(token: string | null): void {
  sessionToken = token || null;
  apiClient.setAuthHeader(sessionToken);
}

export function hasBoundSlug(): boolean {
  return boundSlug !== null;
}

export function getBoundSlug(): string | null {
  return boundSlug;
}

/** Points the API client at the bound organisation (or the app host) with the session's token. */
export function applyDesktopSession(session: DesktopSession | null | undefined): void {
  sessionToken = session?.token || null;
  boundSlug = session?.slug ?? null;
  apiClient.setBaseUrl(organizationBaseUrl(boundSlug ?? 'app'));
  apiClient.setAuthHeader(sessionToken);
}

/** Stores the binding to an organisation and reloads, so the next boot opens that portal. */
export async function bindDesktopSession(
  slug: string,
  reload: () => void = () => window.location.reload(),
): Promise<void> {
  if (!sessionToken) throw new Error('bindDesktopSession called with no token captured');
  await saveDesktopSession({ slug, token: sessionToken });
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
