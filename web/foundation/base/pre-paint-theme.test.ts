import { Window } from 'happy-dom';
import { describe, expect, it } from 'vitest';
import entryPageSource from '@/index.html?raw';
import { prePaintThemeScript, withPrePaintTheme } from './pre-paint-theme';

function runOnFreshDocument(stored: string | null, system: 'light' | 'dark', storage?: Storage) {
  const page = new Window({ settings: { device: { prefersColorScheme: system } } });
  if (stored !== null) page.localStorage.setItem('vellumdesk:theme', stored);
  // Runs the inline script's own text, as the entry page does, against a fresh document.
  // eslint-disable-next-line @typescript-eslint/no-implied-eval
  const run = new Function('localStorage', 'matchMedia', 'document', prePaintThemeScript) as (
    storage: Storage,
    matchMedia: typeof page.matchMedia,
    document: typeof page.document,
  ) => void;
  run(storage ?? page.localStorage, page.matchMedia.bind(page), page.document);
  return page.document.documentElement.classList.contains('dark');
}

describe('pre-paint theme script', () => {
  it.each([
    { stored: 'dark', system: 'light', dark: true },
    { stored: 'light', system: 'dark', dark: false },
    { stored: 'system', system: 'dark', dark: true },
    { stored: 'system', system: 'light', dark: false },
    { stored: null, system: 'dark', dark: true },
    { stored: null, system: 'light', dark: false },
    { stored: 'sepia', system: 'dark', dark: true },
    { stored: 'sepia', system: 'light', dark: false },
  ] as const)('stored $stored with a $system system paints dark: $dark', ({ stored, system, dark }) => {
    expect(runOnFreshDocument(stored, system)).toBe(dark);
  });

  it('keeps the light default when storage refuses access', () => {
    const refusing = {
      getItem() {
        throw new DOMException('denied', 'SecurityError');
      },
    } as unknown as Storage;
    expect(runOnFreshDocument(null, 'dark', refusing)).toBe(false);
  });
});

describe('entry page', () => {
  const source = entryPageSource;
  const page = new Window();
  page.document.write(withPrePaintTheme(source));
  const { document } = page;

  it('runs the pre-paint script first in the body, then holds the mount element', () => {
    const [first, second] = Array.from(document.body.children);
    expect(first?.tagName).toBe('SCRIPT');
    expect(first?.textContent).toBe(prePaintThemeScript);
    expect(second?.id).toBe('root');
  });

  it('declares language, character set, viewport, title, icons and the boot module', () => {
    expect(document.documentElement.lang).toBe('en');
    expect(document.characterSet).toBe('UTF-8');
    expect(document.querySelector('meta[name=viewport]')?.getAttribute('content')).toBe(
      'width=device-width, initial-scale=1',
    );
    expect(document.title).toBe('Vellumdesk');
    const icons = Array.from(document.querySelectorAll('link[rel=icon]')).map((link) => [
      link.getAttribute('href'),
      link.getAttribute('sizes') ?? link.getAttribute('type'),
    ]);
    expect(icons).toEqual([
      ['/favicon.ico', '32x32'],
      ['/favicon.svg', 'image/svg+xml'],
    ]);
    expect(document.querySelector('script[type=module]')?.getAttribute('src')).toBe('/boot.ts');
  });

  it('refuses a page without a body', () => {
    expect(() => withPrePaintTheme('<html></html>')).toThrow('no <body>');
  });
});
