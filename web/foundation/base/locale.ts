import { readStored } from './safe-storage';

/** The languages of the user interface. */
export type Locale = 'en' | 'nl';

export const LOCALE_STORAGE_KEY = 'vellumdesk:locale';

/** "nl" stays Dutch; every other value, also none, means English. */
export function normaliseLocale(value: unknown): Locale {
  return value === 'nl' ? 'nl' : 'en';
}

export function readStoredLocale(): Locale | null {
  const stored = readStored(LOCALE_STORAGE_KEY);
  return stored === 'en' || stored === 'nl' ? stored : null;
}

export function browserLocale(language: string | undefined): Locale {
  return normaliseLocale((language ?? '').slice(0, 2).toLowerCase());
}

/** The signed-in user's fields that carry their synced preferences. */
export interface SyncedPreferences {
  theme?: string | null;
  locale?: string | null;
}

/** A signed-in user's own language wins; otherwise this computer's choice, else the browser's. */
export function resolveLocale(
  user: SyncedPreferences | null | undefined,
  storedChoice: Locale | null,
  language: string | undefined,
): Locale {
  if (user && user.locale !== undefined) return normaliseLocale(user.locale);
  return storedChoice ?? browserLocale(language);
}
