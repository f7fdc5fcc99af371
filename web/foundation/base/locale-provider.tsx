import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { LOCALE_STORAGE_KEY, readStoredLocale, resolveLocale, type Locale, type SyncedPreferences } from './locale';
import { writeStored } from './safe-storage';

interface LocaleState {
  locale: Locale;
  setLocale: (locale: Locale) => void;
}

const LocaleContext = createContext<LocaleState | null>(null);

export function LocaleProvider({ user, children }: { user?: SyncedPreferences | null; children: ReactNode }) {
  const [storedChoice, setStoredChoice] = useState(readStoredLocale);
  const locale = resolveLocale(user, storedChoice, navigator.language);

  const setLocale = useCallback((next: Locale) => {
    writeStored(LOCALE_STORAGE_KEY, next);
    setStoredChoice(next);
  }, []);

  useLayoutEffect(() => {
    document.documentElement.lang = locale;
  }, [locale]);

  const value = useMemo(() => ({ locale, setLocale }), [locale, setLocale]);
  return <LocaleContext.Provider value={value}>{children}</LocaleContext.Provider>;
}

export function useLocale(): LocaleState {
  const state = useContext(LocaleContext);
  if (!state) throw new Error('useLocale must be used within a LocaleProvider');
  return state;
}
