import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import { createMemoryRouter, Outlet, RouterProvider } from 'react-router';
import type { Membership } from '../api/records/membership';
import { LocaleProvider } from '../foundation/locale-provider';

export const ADMIN: Membership = { role: 'admin', userId: 'u-admin', clientId: null, permissions: { comment: true, download: true, upload: true } };
export const MEMBER: Membership = { ...ADMIN, role: 'member', userId: 'u-member' };

/** Renders a screen inside the portal's providers, with the membership as the route context. */
export function renderInPortal(element: ReactElement, { membership = ADMIN, path = '/' }: { membership?: Membership; path?: string } = {}) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const router = createMemoryRouter(
    [
      {
        element: <Outlet context={membership} />,
        children: [
          { path: '*', element },
          { path: '/files', element: <p>Files page</p> },
        ],
      },
    ],
    { initialEntries: [path] },
  );
  const wrap = (children: ReactNode) => (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={null}>{children}</LocaleProvider>
    </QueryClientProvider>
  );
  return { ...render(wrap(<RouterProvider router={router} />)), router, queryClient };
}
