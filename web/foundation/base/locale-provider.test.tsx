import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SyncedPreferences } from './locale';
import { LocaleProvider, useLocale } from './locale-provider';
import { useT, type Dictionary } from './use-t';

const en = { greeting: 'Hello {name}' };
const nl: Dictionary<typeof en> = { greeting: 'Hallo {name}' };

function renderLocale(user?: SyncedPreferences | null) {
  return renderHook(() => ({ ...useLocale(), t: useT(en, nl) }), {
    wrapper: ({ children }: { children: ReactNode }) => <LocaleProvider user={user}>{children}</LocaleProvider>,
  });
}

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('LocaleProvider', () => {
  it.each([
    // stored choice, browser language, session user → locale
    { stored: null, browser: 'en-US', user: null, locale: 'en' },
    { stored: null, browser: 'nl-BE', user: null, locale: 'nl' },
    { stored: null, browser: 'NL', user: null, locale: 'nl' },
    { stored: null, browser: 'de-DE', user: null, locale: 'en' },
    { stored: null, browser: '', user: null, locale: 'en' },
    { stored: 'nl', browser: 'en-US', user: null, locale: 'nl' },
    { stored: 'fr', browser: 'nl-NL', user: null, locale: 'nl' },
    { stored: 'en', browser: 'en-US', user: { locale: 'nl' }, locale: 'nl' },
    { stored: 'nl', browser: 'nl-NL', user: { locale: null }, locale: 'en' },
    { stored: 'nl', browser: 'nl-NL', user: { locale: '' }, locale: 'en' },
    { stored: 'nl', browser: 'nl-NL', user: { locale: 'de' }, locale: 'en' },
    { stored: 'nl', browser: 'en-US', user: {}, locale: 'nl' },
  ] as const)('stored $stored, browser $browser, user $user → $locale', ({ stored, browser, user, locale }) => {
    if (stored) localStorage.setItem('vellumdesk:locale', stored);
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(browser);
    const { result } = renderLocale(user);
    expect(result.current.locale).toBe(locale);
    expect(result.current.t).toBe(locale === 'nl' ? nl : en);
    expect(document.documentElement.lang).toBe(locale);
  });

  it('stores a chosen language without overriding a signed-in user’s own', () => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('en-US');
    const signedOut = renderLocale(null);
    act(() => signedOut.result.current.setLocale('nl'));
    expect(signedOut.result.current.locale).toBe('nl');
    expect(signedOut.result.current.t.greeting).toBe('Hallo {name}');
    expect(localStorage.getItem('vellumdesk:locale')).toBe('nl');
    signedOut.unmount();

    const signedIn = renderLocale({ locale: 'en' });
    expect(signedIn.result.current.locale).toBe('en');
  });

  it('refuses to be used outside its provider', () => {
    expect(() => renderHook(() => useLocale())).toThrow('useLocale must be used within a LocaleProvider');
  });
});
