import { act, cleanup, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Suspense, useState, type ReactNode } from 'react';
import type { RouteObject } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RELOAD_ATTEMPT_KEY } from '@/foundation/base/load-module-with-reload';
import { lazyScreen, preloadScreens, useOpeningScreensLoaded } from './lazy-screen';

afterEach(cleanup);

function Counter({ label }: { label: string }) {
  const [count, setCount] = useState(0);
  return (
    <button type="button" onClick={() => setCount(count + 1)}>
      {label} {count}
    </button>
  );
}

/** A screen module that arrives when the test says so. */
function screenModule() {
  let arrive = () => {};
  const module = new Promise<{ Counter: typeof Counter }>((resolve) => {
    arrive = () => resolve({ Counter });
  });
  return { Screen: lazyScreen(() => module, 'Counter'), arrive };
}

const inBoundary = (node: ReactNode) => <Suspense fallback={<p>loading</p>}>{node}</Suspense>;

describe('lazyScreen', () => {
  it('renders a preloaded screen in the first commit, without the fallback', async () => {
    const { Screen, arrive } = screenModule();
    void Screen.preload();
    arrive();
    await act(async () => {});
    render(inBoundary(<Screen label="files" />));
    expect(screen.queryByText('loading')).toBeNull();
    expect(screen.getByRole('button', { name: 'files 0' })).toBeTruthy();
  });

  it('shows the fallback until the module arrives, and keeps the screen state after', async () => {
    const { Screen, arrive } = screenModule();
    const { rerender } = render(inBoundary(<Screen label="files" />));
    expect(screen.getByText('loading')).toBeTruthy();
    await act(async () => arrive());
    await userEvent.click(await screen.findByRole('button', { name: 'files 0' }));
    rerender(inBoundary(<Screen label="projects" />));
    expect(screen.getByRole('button', { name: 'projects 1' })).toBeTruthy();
  });
});

function screenStandIn() {
  return Object.assign(() => null, { preload: vi.fn(() => Promise.resolve()) });
}

describe('preloadScreens', () => {
  const Layout = screenStandIn();
  const Files = screenStandIn();
  const Clients = screenStandIn();
  const Plain = () => null;
  const routes: RouteObject[] = [
    {
      path: '/',
      element: <Layout />,
      children: [
        { path: 'files/:folderId?', element: <Files /> },
        { path: 'clients', element: <Clients /> },
        { path: 'plain', element: <Plain /> },
      ],
    },
  ];

  it.each([
    { location: '/files/f1', loaded: [Layout, Files] },
    { location: '/clients', loaded: [Layout, Clients] },
    { location: '/plain', loaded: [Layout] },
    { location: '/nowhere/at/all', loaded: [] },
  ])('at $location starts the modules of the matching screens only', ({ location, loaded }) => {
    for (const screen of [Layout, Files, Clients]) screen.preload.mockClear();
    preloadScreens(routes, location);
    for (const screen of [Layout, Files, Clients])
      expect(screen.preload).toHaveBeenCalledTimes(loaded.includes(screen) ? 1 : 0);
  });
});

describe('useOpeningScreensLoaded', () => {
  afterEach(() => sessionStorage.clear());

  it.each([
    { name: 'they arrive', settle: (module: { arrive: () => void; fail: () => void }) => module.arrive() },
    {
      // The page already reloaded once for a missing module: the screen reports the failure.
      name: 'one fails for good',
      settle: (module: { fail: () => void }) => {
        sessionStorage.setItem(RELOAD_ATTEMPT_KEY, '1');
        module.fail();
      },
    },
  ])('turns true only once the opening screens are in or $name', async ({ settle }) => {
    let arrive = () => {};
    let fail = () => {};
    const module = new Promise<{ Counter: typeof Counter }>((resolve, reject) => {
      arrive = () => resolve({ Counter });
      fail = () => reject(new Error('offline'));
    });
    const Screen = lazyScreen(() => module, 'Counter');
    preloadScreens([{ path: '/files', element: <Screen label="files" /> }], '/files');
    const { result } = renderHook(() => useOpeningScreensLoaded());
    expect(result.current).toBe(false);
    await act(async () => settle({ arrive, fail }));
    expect(result.current).toBe(true);
  });
});
