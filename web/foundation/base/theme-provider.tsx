import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import type { SyncedPreferences } from './locale';
import { writeStored } from './safe-storage';
import {
  readStoredTheme,
  resolveTheme,
  subscribeToSystemTheme,
  syncedThemeOf,
  systemPrefersDark,
  THEME_STORAGE_KEY,
  type ResolvedTheme,
  type ThemePreference,
} from './theme';

interface ThemeState {
  theme: ThemePreference;
  resolvedTheme: ResolvedTheme;
  setTheme: (theme: ThemePreference) => void;
}

const ThemeContext = createContext<ThemeState | null>(null);

export function ThemeProvider({ user, children }: { user?: SyncedPreferences | null; children: ReactNode }) {
  const synced = syncedThemeOf(user);
  const [localPreference, setLocalPreference] = useState(readStoredTheme);
  const [lastSynced, setLastSynced] = useState<ThemePreference | null>(null);
  if (synced !== lastSynced) {
    // A newly arrived or changed server preference also becomes this computer's choice.
    setLastSynced(synced);
    if (synced) setLocalPreference(synced);
  }

  const prefersDark = useSyncExternalStore(subscribeToSystemTheme, systemPrefersDark, () => false);
  const theme = synced ?? localPreference ?? 'system';
  const resolvedTheme = resolveTheme(theme, prefersDark);

  useEffect(() => {
    // Stored so the next start paints in the user's theme before the session arrives.
    if (synced) writeStored(THEME_STORAGE_KEY, synced);
  }, [synced]);

  useLayoutEffect(() => {
    document.documentElement.classList.toggle('dark', resolvedTheme === 'dark');
  }, [resolvedTheme]);

  const setTheme = useCallback((next: ThemePreference) => {
    writeStored(THEME_STORAGE_KEY, next);
    setLocalPreference(next);
  }, []);

  const value = useMemo(() => ({ theme, resolvedTheme, setTheme }), [theme, resolvedTheme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error('useTheme must be used within a ThemeProvider');
  return state;
}
