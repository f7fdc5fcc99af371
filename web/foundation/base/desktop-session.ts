import { isValidSlug } from './base-urls';
import { invokeHost } from './desktop-bridge';

/** What the keychain entry holds: the bound organisation and the bearer token. */
export interface DesktopSession {
  slug: string;
  token: string;
}

export function parseDesktopSession(text: string): DesktopSession {
  const value: unknown = JSON.parse(text);
  if (typeof value !== 'object' || value === null) throw new Error('The stored desktop session is not an object');
  const { slug, token } = value as Record<string, unknown>;
  if (!isValidSlug(slug)) throw new Error('The stored desktop session has no valid organization slug');
  if (typeof token !== 'string') throw new Error('The stored desktop session has no token');
  return { slug, token };
}

/** Reads the session from the keychain; null when nothing is stored. Failures are passed on. */
export async function loadDesktopSession(): Promise<DesktopSession | null> {
  const stored = await invokeHost('keychain_get');
  if (stored === null || stored === undefined || stored === '') return null;
  if (typeof stored !== 'string') throw new Error('The keychain returned something other than text');
  return parseDesktopSession(stored);
}

export async function saveDesktopSession(session: DesktopSession): Promise<void> {
  if (!isValidSlug(session.slug)) throw new Error(`Invalid organization slug: ${JSON.stringify(session.slug)}`);
  await invokeHost('keychain_set', { value: JSON.stringify({ slug: session.slug, token: session.token }) });
}

export async function clearDesktopSession(): Promise<void> {
  await invokeHost('keychain_delete');
}
