import type { RouteObject } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { preloadScreens } from './lazy-screen';

function screenStandIn() {
  return Object.assign(() => null, { preload: vi.fn() });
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
