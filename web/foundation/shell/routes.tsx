import { Suspense } from 'react';
import { Navigate, type RouteObject } from 'react-router';
import { AppFrame } from './app-frame';
import { lazyScreen } from './lazy-screen';
import { MembershipGate } from './membership-gate';
import {
  clientProjectReads,
  filePageReads,
  filesListReads,
  myUploadsReads,
  portalRailReads,
  projectPageReads,
  receivedReads,
  type OpeningReads,
  type OpeningReadsHandle,
} from './opening-reads';
import { OrganizationSettingsLayout } from './organization-settings-layout';
import { PlatformLayout } from './platform-layout';
import { PortalLayout } from './portal-layout';
import { RouteErrorPage } from './route-error-page';
import type { RouteSet } from './route-set';
import { SessionGate } from './session-gate';
import { SignInScreen } from './sign-in-screen';
import { useAuthSession } from './use-auth-session';

const ApexLanding = lazyScreen(() => import('./apex-landing'), 'ApexLanding');
const OrganizationDetailRoute = lazyScreen(
  () => import('@/admin/platform/organization-detail-route'),
  'OrganizationDetailRoute',
);
const AccountRoute = lazyScreen(() => import('./account-route'), 'AccountRoute');
const FilesRoute = lazyScreen(() => import('@/workspace/files-route'), 'FilesRoute');
const MyUploadsRoute = lazyScreen(() => import('@/portal/my-uploads-route'), 'MyUploadsRoute');
const ProjectsRoute = lazyScreen(() => import('@/workspace/projects-route'), 'ProjectsRoute');
const ProjectRoute = lazyScreen(() => import('@/workspace/project-route'), 'ProjectRoute');
const ReceivedRoute = lazyScreen(() => import('@/portal/received-route'), 'ReceivedRoute');
const ClientsRoute = lazyScreen(() => import('@/workspace/clients-route'), 'ClientsRoute');
const SearchResultsRoute = lazyScreen(() => import('@/workspace/search-results-route'), 'SearchResultsRoute');
const ClientDetailLayout = lazyScreen(() => import('@/workspace/client-detail-layout'), 'ClientDetailLayout');
const ClientProjectsRoute = lazyScreen(() => import('@/workspace/client-projects-route'), 'ClientProjectsRoute');
const ProjectDetailRoute = lazyScreen(() => import('@/workspace/project-detail-route'), 'ProjectDetailRoute');
const OrganizationSettingsRoute = lazyScreen(
  () => import('@/admin/organization/organization-settings-route'),
  'OrganizationSettingsRoute',
);
const CustomDomainRoute = lazyScreen(() => import('@/admin/organization/custom-domain-route'), 'CustomDomainRoute');
const BrandingSection = lazyScreen(() => import('@/admin/organization/branding-section'), 'BrandingSection');
const OrganizationTeamTab = lazyScreen(
  () => import('@/admin/organization/organization-team-tab'),
  'OrganizationTeamTab',
);
const FileDetailRoute = lazyScreen(() => import('@/review/file-detail-route'), 'FileDetailRoute');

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

const reading = (openingReads: OpeningReads): OpeningReadsHandle => ({ openingReads });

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
      handle: reading(portalRailReads),
      children: [
        { index: true, element: <Navigate to="files" replace />, handle: reading(filesListReads) },
        { path: 'files/mine', element: <MyUploadsRoute />, handle: reading(myUploadsReads) },
        { path: 'files/:folderId?', element: <FilesRoute />, handle: reading(filesListReads) },
        { path: 'projects', element: <ProjectsRoute /> },
        { path: 'projects/:projectId/:folderId?', element: <ProjectRoute />, handle: reading(clientProjectReads) },
        { path: 'received', element: <ReceivedRoute />, handle: reading(receivedReads) },
        { path: 'clients', element: <ClientsRoute /> },
        { path: 'search', element: <SearchResultsRoute /> },
        {
          path: 'clients/:clientId',
          element: <ClientDetailLayout />,
          children: [{ index: true, element: <ClientProjectsRoute /> }],
        },
        {
          path: 'clients/:clientId/projects/:projectId/:folderId?',
          element: <ProjectDetailRoute />,
          handle: reading(projectPageReads),
        },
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
      handle: reading(filePageReads),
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
