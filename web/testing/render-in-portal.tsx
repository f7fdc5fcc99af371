import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createMemoryRouter, Outlet, RouterProvider } from 'react-router';
import type { Membership } from '@/api/records/membership';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { AppTopBarProvider } from '@/shared/app-top-bar';
import { InPageTopBar } from '@/shared/in-page-top-bar';
import { UploadQuestionDialogs, UploadQuestions, UploadQuestionsProvider } from '@/shared/uploads/upload-questions';

export const ADMIN: Membership = {
  role: 'admin',
  userId: 'u-admin',
  clientId: null,
  permissions: { comment: true, download: true, upload: true },
};
export const MEMBER: Membership = { ...ADMIN, role: 'member', userId: 'u-member' };
export const CLIENT: Membership = { ...ADMIN, role: 'client', userId: 'u-client', clientId: 'c1' };

// What the application's DOM router provider does with a navigation asked to render at once
// (that provider's module would load a second copy of the router under the test runner).
function flushRouterUpdate(update: () => unknown): undefined {
  flushSync(update);
  return undefined;
}

/**
 * Renders a screen inside the portal's providers, with the membership as the route context, the
 * browser's in-page top bar above it and the uploads' questions beside it; a query cache without
 * retries unless one is given.
 */
export function renderInPortal(
  element: ReactElement,
  {
    membership = ADMIN,
    path = '/',
    route = '*',
    queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } }),
  }: { membership?: Membership; path?: string; route?: string; queryClient?: QueryClient } = {},
) {
  const router = createMemoryRouter(
    [
      {
        element: (
          <>
            <InPageTopBar />
            <Outlet context={membership} />
          </>
        ),
        children: [
          { path: route, element },
          ...(route === '*' ? [] : [{ path: '*', element: <p>Another page</p> }]),
          { path: '/files', element: <p>Files page</p> },
        ],
      },
    ],
    { initialEntries: [path] },
  );
  // The uploads' questions are asked beside the router, as in the application, each render its own.
  const uploadQuestions = new UploadQuestions();
  const wrap = (children: ReactNode) => (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={null}>
        <UploadQuestionsProvider questions={uploadQuestions}>
          <AppTopBarProvider>{children}</AppTopBarProvider>
          <UploadQuestionDialogs />
        </UploadQuestionsProvider>
      </LocaleProvider>
    </QueryClientProvider>
  );
  return {
    ...render(wrap(<RouterProvider router={router} flushSync={flushRouterUpdate} />)),
    router,
    queryClient,
    uploadQuestions,
  };
}
