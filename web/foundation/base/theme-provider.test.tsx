import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { fakeSystemAppearance } from '@/testing/test-support';
import type { SyncedPreferences } from './locale';
import { ThemeProvider, useTheme } from './theme-provider';

function renderTheme(initialUser?: SyncedPreferences | null) {
  let user = initialUser;
  const view = renderHook(() => useTheme(), {
    wrapper: ({ children }: { children: ReactNode }) => <ThemeProvider user={user}>{children}</ThemeProvider>,
  });
  return {
    ...view,
    rerender: (nextUser: SyncedPreferences | null) => {
      user = nextUser;
      view.rerender();
    },
  };
}

const storedTheme = () => localStorage.getItem('vellumdesk:theme');
const pageIsDark = () => document.documentElement.classList.contains('dark');

afterEach(() => {
  localStorage.clear();
  document.documentElement.className = '';
});

describe('ThemeProvider', () => {
  it.each([
    // stored, system dark, session user → preference, resolved, stored afterwards
    { stored: null, systemDark: false, user: null, theme: 'system', resolved: 'light', after: null },
    { stored: null, systemDark: true, user: null, theme: 'system', resolved: 'dark', after: null },
    { stored: 'dark', systemDark: false, user: null, theme: 'dark', resolved: 'dark', after: 'dark' },
    { stored: 'system', systemDark: true, user: null, theme: 'system', resolved: 'dark', after: 'system' },
    { stored: 'sepia', systemDark: true, user: null, theme: 'system', resolved: 'dark', after: 'sepia' },
    { stored: 'dark', systemDark: false, user: {}, theme: 'dark', resolved: 'dark', after: 'dark' },
    { stored: 'dark', systemDark: true, user: { theme: 'light' }, theme: 'light', resolved: 'light', after: 'light' },
    { stored: 'light', systemDark: true, user: { theme: 'sepia' }, theme: 'system', resolved: 'dark', after: 'system' },
    { stored: 'light', systemDark: true, user: { theme: null }, theme: 'system', resolved: 'dark', after: 'system' },
    { stored: 'light', systemDark: false, user: { theme: '' }, theme: 'system', resolved: 'light', after: 'system' },
  ] as const)(
    'stored $stored, system dark $systemDark, user $user → $theme ($resolved)',
    ({ stored, systemDark, user, theme, resolved, after }) => {
      if (stored) localStorage.setItem('vellumdesk:theme', stored);
      fakeSystemAppearance(systemDark);
      const { result } = renderTheme(user);
      expect(result.current.theme).toBe(theme);
      expect(result.current.resolvedTheme).toBe(resolved);
      expect(pageIsDark()).toBe(resolved === 'dark');
      expect(storedTheme()).toBe(after);
    },
  );

  it('follows the system appearance at once while the preference is system', () => {
    const system = fakeSystemAppearance(true);
    const { result } = renderTheme();
    expect(pageIsDark()).toBe(true);
    act(() => system.switchTo(false));
    expect(result.current.resolvedTheme).toBe('light');
    expect(pageIsDark()).toBe(false);
  });

  it('turns light when a signed-in user with a light theme arrives, and keeps that for the next start', () => {
    localStorage.setItem('vellumdesk:theme', 'dark');
    fakeSystemAppearance(false);
    const { result, rerender } = renderTheme(null);
    expect(pageIsDark()).toBe(true);
    rerender({ theme: 'light' });
    expect(result.current.resolvedTheme).toBe('light');
    expect(pageIsDark()).toBe(false);
    expect(storedTheme()).toBe('light');
    // After sign-out the computer keeps the user's last theme.
    rerender(null);
    expect(result.current.theme).toBe('light');
  });

  it('stores a chosen theme, but a signed-in user’s own theme still wins', () => {
    fakeSystemAppearance(false);
    const signedOut = renderTheme(null);
    act(() => signedOut.result.current.setTheme('dark'));
    expect(signedOut.result.current.theme).toBe('dark');
    expect(storedTheme()).toBe('dark');
    signedOut.unmount();

    const signedIn = renderTheme({ theme: 'light' });
    act(() => signedIn.result.current.setTheme('dark'));
    expect(storedTheme()).toBe('dark');
    expect(signedIn.result.current.theme).toBe('light');
  });

  it('works without storage and without a system query', () => {
    const realStorage = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
    Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get() {
        throw new DOMException('denied', 'SecurityError');
      },
    });
    window.matchMedia = () => {
      throw new Error('no media queries');
    };
    try {
      const { result } = renderTheme();
      expect(result.current.resolvedTheme).toBe('light');
      act(() => result.current.setTheme('dark'));
      expect(result.current.resolvedTheme).toBe('dark');
    } finally {
      Object.defineProperty(window, 'localStorage', realStorage);
    }
  });

  it('refuses to be used outside its provider', () => {
    expect(() => renderHook(() => useTheme())).toThrow('useTheme must be used within a ThemeProvider');
  });
});
