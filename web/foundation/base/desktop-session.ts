import { isValidSlug } from './base-urls';
import { invokeHost } from './desktop-bridge';

/** What the keychain entry holds: the bound organisation and the bearer token. */
export interface DesktopSession {
  slug: string;
  token: string;
  /**
   * While a platform administrator acts as an organisation's admin: their own token, kept aside
   * so that stopping returns to their session.
   */
  administratorToken?: string;
}

/**
 * A platform administrator's own session on the app host (no organisation), handed across the
 * reload that ends an impersonation. The next start reads it once: like any app-host session
 * it then lives in memory only.
 */
export interface AppHostSession {
  slug: null;
  token: string;
}

/** What the vault may hold. */
export type StoredSession = DesktopSession | AppHostSession;

export function parseDesktopSession(text: string): StoredSession {
  const value: unknown = JSON.parse(text);
  if (typeof value !== 'object' || value === null) throw new Error('The stored desktop session is not an object');
  const { slug, token, administratorToken } = value as Record<string, unknown>;
  if (slug !== null && !isValidSlug(slug)) throw new Error('The stored desktop session has no valid organization slug');
  if (typeof token !== 'string') throw new Error('The stored desktop session has no token');
  if (slug === null) return { slug, token };
  return typeof administratorToken === 'string' && administratorToken !== ''
    ? { slug, token, administratorToken }
    : { slug, token };
}

/** Reads the session from the keychain; null when nothing is stored. Failures are passed on. */
export async function loadDesktopSession(): Promise<StoredSession | null> {
  const stored = await invokeHost('keychain_get');
  if (stored === null || stored === undefined || stored === '') return null;
  if (typeof stored !== 'string') throw new Error('The keychain returned something other than text');
  return parseDesktopSession(stored);
}

export async function saveDesktopSession({ slug, token, administratorToken }: DesktopSession): Promise<void> {
  if (!isValidSlug(slug)) throw new Error(`Invalid organization slug: ${JSON.stringify(slug)}`);
  const value = administratorToken ? { slug, token, administratorToken } : { slug, token };
  await invokeHost('keychain_set', { value: JSON.stringify(value) });
}

/** Stores a platform administrator's app-host session for the next start only. */
export async function saveAppHostSession(token: string): Promise<void> {
  const session: AppHostSession = { slug: null, token };
  await invokeHost('keychain_set', { value: JSON.stringify(session) });
}

export async function clearDesktopSession(): Promise<void> {
  await invokeHost('keychain_delete');
}
