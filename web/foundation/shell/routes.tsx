import { isValidElement, lazy, Suspense, type ComponentType } from 'react';
import { matchRoutes, Navigate, type RouteObject } from 'react-router';
import { AppFrame } from './app-frame';
import { loadModuleWithReload } from '../base/load-module-with-reload';
import { MembershipGate } from './membership-gate';
import { OrganizationSettingsLayout } from './organization-settings-layout';
import { PlatformLayout } from './platform-layout';
import { PortalLayout } from './portal-layout';
import { RouteErrorPage } from './route-error-page';
import type { RouteSet } from './route-set';
import { SessionGate } from './session-gate';
import { SignInScreen } from './sign-in-screen';
import { useAuthSession } from './use-auth-session';

/** A screen from its own module, fetched on first use through the reload-once loader, or earlier by `preload`. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- a screen's own props pass through lazy unchanged
function lazyScreen<Name extends string, Module extends Record<Name, ComponentType<any>>>(
  load: () => Promise<Module>,
  name: Name,
) {
  let loading: Promise<Module> | null = null;
  const loadOnce = () =>
    (loading ??= loadModuleWithReload(load).catch((error: unknown) => {
      loading = null;
      throw error;
    }));
  const screen = lazy(() => loadOnce().then((module) => ({ default: module[name] })));
  return Object.assign(screen, { preload: () => void loadOnce().catch(() => {}) });
}

/**
 * Starts fetching the screen modules of the routes that match `location`, so that they load
 * while the session and the membership are read instead of after them.
 */
export function preloadScreens(routes: RouteObject[], location: string): void {
  for (const { route } of matchRoutes(routes, location) ?? []) {
    const screen = isValidElement(route.element) ? (route.element.type as { preload?: unknown }) : null;
    if (typeof screen?.preload === 'function') (screen.preload as () => void)();
  }
}

const ApexLanding = lazyScreen(() => import('./apex-landing'), 'ApexLanding');
const OrganizationDetailRoute = lazyScreen(
  () => import('../../admin/organization-detail-route'),
  'OrganizationDetailRoute',
);
const AccountRoute = lazyScreen(() => import('./account-route'), 'AccountRoute');
const FilesRoute = lazyScreen(() => import('../../workspace/files-route'), 'FilesRoute');
const MyUploadsRoute = lazyScreen(() => import('../../portal/my-uploads-route'), 'MyUploadsRoute');
const ProjectsRoute = lazyScreen(() => import('../../workspace/projects-route'), 'ProjectsRoute');
const ProjectRoute = lazyScreen(() => import('../../workspace/project-route'), 'ProjectRoute');
const ReceivedRoute = lazyScreen(() => import('../../portal/received-route'), 'ReceivedRoute');
const ClientsRoute = lazyScreen(() => import('../../workspace/clients-route'), 'ClientsRoute');
const SearchResultsRoute = lazyScreen(() => import('../../workspace/search-results-route'), 'SearchResultsRoute');
const ClientDetailLayout = lazyScreen(() => import('../../workspace/client-detail-layout'), 'ClientDetailLayout');
const ClientProjectsRoute = lazyScreen(() => import('../../workspace/client-projects-route'), 'ClientProjectsRoute');
const ProjectDetailRoute = lazyScreen(() => import('../../workspace/project-detail-route'), 'ProjectDetailRoute');
const OrganizationSettingsRoute = lazyScreen(
  () => import('../../admin/organization-settings-route'),
  'OrganizationSettingsRoute',
);
const CustomDomainRoute = lazyScreen(() => import('../../admin/custom-domain-route'), 'CustomDomainRoute');
const BrandingSection = lazyScreen(() => import('../../admin/branding-section'), 'BrandingSection');
const OrganizationTeamTab = lazyScreen(() => import('../../admin/organization-team-tab'), 'OrganizationTeamTab');
const FileDetailRoute = lazyScreen(() => import('../../review/file-detail-route'), 'FileDetailRoute');

/** The file page fills the window below the title bar, with the user's view mode for PDFs. */
const FileDetailScreen = Object.assign(FileDetailPage, { preload: FileDetailRoute.preload });

function FileDetailPage() {
  const { session } = useAuthSession();
  return (
    <div className="h-full">
      <Suspense fallback={null}>
        <FileDetailRoute viewMode={session?.user.viewMode} />
      </Suspense>
    </div>
  );
}

/** The app host: sign-in's landing, platform administration and the account page. */
export const appHostRoutes: RouteObject = {
  element: <PlatformLayout />,
  children: [
    { index: true, element: <ApexLanding /> },
    { path: 'organizations/:organizationId', element: <OrganizationDetailRoute /> },
    { path: 'settings', element: <AccountRoute /> },
  ],
};

/** An organisation's portal, behind the membership gate. */
export const portalRoutes: RouteObject = {
  element: <MembershipGate />,
  children: [
    {
      element: <PortalLayout />,
      children: [
        { index: true, element: <Navigate to="files" replace /> },
        { path: 'files/mine', element: <MyUploadsRoute /> },
        { path: 'files/:folderId?', element: <FilesRoute /> },
        { path: 'projects', element: <ProjectsRoute /> },
        { path: 'projects/:projectId/:folderId?', element: <ProjectRoute /> },
        { path: 'received', element: <ReceivedRoute /> },
        { path: 'clients', element: <ClientsRoute /> },
        { path: 'search', element: <SearchResultsRoute /> },
        {
          path: 'clients/:clientId',
          element: <ClientDetailLayout />,
          children: [{ index: true, element: <ClientProjectsRoute /> }],
        },
        { path: 'clients/:clientId/projects/:projectId/:folderId?', element: <ProjectDetailRoute /> },
        { path: 'settings', element: <AccountRoute /> },
        {
          path: 'organization-settings',
          element: <OrganizationSettingsLayout />,
          children: [
            { index: true, element: <OrganizationSettingsRoute /> },
            { path: 'domain', element: <CustomDomainRoute /> },
            { path: 'branding', element: <BrandingSection /> },
            { path: 'team', element: <OrganizationTeamTab /> },
          ],
        },
      ],
    },
    {
      path: 'files/file/:fileId',
      element: <FileDetailScreen />,
    },
  ],
};

/** The whole route tree with the route set this page uses for its lifetime. */
export function createRoutes(routeSet: RouteSet): RouteObject[] {
  return [
    {
      element: <AppFrame />,
      errorElement: <RouteErrorPage />,
      children: [
        { path: '/', element: <SessionGate />, children: [routeSet === 'app-host' ? appHostRoutes : portalRoutes] },
        { path: '/login', element: <SignInScreen /> },
      ],
    },
  ];
}
