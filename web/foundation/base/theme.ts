import { readStored } from './safe-storage';

export type ThemePreference = 'light' | 'dark' | 'system';
export type ResolvedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'vellumdesk:theme';
export const DARK_QUERY = '(prefers-color-scheme: dark)';

export function isThemePreference(value: unknown): value is ThemePreference {
  return value === 'light' || value === 'dark' || value === 'system';
}

export function readStoredTheme(): ThemePreference | null {
  const stored = readStored(THEME_STORAGE_KEY);
  return isThemePreference(stored) ? stored : null;
}

/** A user's theme as the server keeps it: "light" and "dark" stay, anything else means "system". */
export function normaliseSyncedTheme(value: unknown): ThemePreference {
  return value === 'light' || value === 'dark' ? value : 'system';
}

/** The synced preference of a signed-in user, or null when there is none. */
export function syncedThemeOf(user: { theme?: string | null } | null | undefined): ThemePreference | null {
  return user && user.theme !== undefined ? normaliseSyncedTheme(user.theme) : null;
}

export function resolveTheme(preference: ThemePreference, systemPrefersDark: boolean): ResolvedTheme {
  if (preference === 'system') return systemPrefersDark ? 'dark' : 'light';
  return preference;
}

/** The operating system's appearance; a failing query counts as light. */
export function systemPrefersDark(): boolean {
  try {
    return window.matchMedia(DARK_QUERY).matches;
  } catch {
    return false;
  }
}

export function subscribeToSystemTheme(onChange: () => void): () => void {
  try {
    const query = window.matchMedia(DARK_QUERY);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  } catch {
    return () => {};
  }
}
