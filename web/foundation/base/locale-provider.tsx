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

/**
 * A part of the interface that exists in English only (the platform administration): every
 * text inside it, shared controls included, is English whatever the user's language. Choosing
 * a language inside it still changes the user's own choice.
 */
export function EnglishOnly({ children }: { children: ReactNode }) {
  const { setLocale } = useLocale();
  const value = useMemo(() => ({ locale: 'en' as const, setLocale }), [setLocale]);
  return <LocaleContext.Provider value={value}>{children}</LocaleContext.Provider>;
}
