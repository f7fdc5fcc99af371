import { cleanup, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import {
  AppTopBarProvider,
  isTopBarConfigPresent,
  useAppTopBar,
  useAppTopBarUserMenu,
  type TopBarConfig,
} from '@/shared/app-top-bar';
import { InPageTopBar } from '@/shared/in-page-top-bar';
import { DesktopTitleBar } from './desktop-title-bar';

function Screen({ config }: { config: TopBarConfig }) {
  useAppTopBar(config);
  useAppTopBarUserMenu(<span>menu</span>);
  return null;
}

function renderBars(config: TopBarConfig) {
  const router = createMemoryRouter([
    {
      path: '/',
      element: (
        <>
          <DesktopTitleBar />
          <main>
            <InPageTopBar />
          </main>
          <Screen config={config} />
        </>
      ),
    },
  ]);
  return render(
    <LocaleProvider>
      <AppTopBarProvider>
        <RouterProvider router={router} />
      </AppTopBarProvider>
    </LocaleProvider>,
  );
}

afterEach(cleanup);

describe('app top bar', () => {
  it.each([
    { config: null, present: false },
    { config: {}, present: false },
    { config: { flush: false }, present: false },
    { config: { flush: true }, present: true },
    { config: { start: 'Title' }, present: true },
    { config: { end: 0 }, present: true },
  ])('counts $config as present=$present', ({ config, present }) => {
    expect(isTopBarConfigPresent(config)).toBe(present);
  });

  it('shows start content in both bars and end content only in the in-page bar', async () => {
    renderBars({ start: <span>Project Alpha</span>, end: <button>Share</button> });
    const titleBar = screen.getByRole('banner');
    const inPage = screen.getByRole('main');
    await screen.findAllByText('Project Alpha');
    expect(titleBar.textContent).toContain('Project Alpha');
    expect(titleBar.textContent).toContain('menu');
    expect(titleBar.textContent).not.toContain('Share');
    expect(inPage.textContent).toContain('Project Alpha');
    expect(inPage.textContent).toContain('Share');
  });

  it('marks the title bar and its containers as drag regions and starts with both steps disabled', () => {
    renderBars({ flush: true });
    const titleBar = screen.getByRole('banner');
    expect(titleBar.getAttribute('data-vellumdesk-drag-region')).toBe('deep');
    expect(titleBar.querySelectorAll('div:not([data-vellumdesk-drag-region])')).toHaveLength(0);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Back' }).disabled).toBe(true);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Forward' }).disabled).toBe(true);
  });
});
