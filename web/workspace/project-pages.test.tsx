import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEventLibrary from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import type { NotRead } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import type { Client } from '@/api/records/clients';
import type { FolderPathEntry, PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { ADMIN, CLIENT, MEMBER, renderInPortal } from '@/testing/render-in-portal';
import { ProjectDetailRoute } from './project-detail-route';
import { ProjectRoute } from './project-route';

const user = userEventLibrary.setup({ pointerEventsCheck: 0 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

const ACME: Client = { id: 'c1', name: 'Acme Co', starred: false, folderId: 'cf1' };
const project = (fields: Partial<Project> = {}): Project => ({
  id: 'p1',
  name: 'Spring campaign',
  clientId: 'c1',
  folderId: 'pf1',
  archivedAt: null,
  lastActivityAt: '2020-01-01T09:05:00Z',
  fileCount: 1,
  ...fields,
});
const poster: PortalFile = {
  id: 'f1',
  name: 'poster.pdf',
  mimeType: 'application/pdf',
  sizeBytes: 10,
  lastModifiedAt: '2020-01-01T09:05:00Z',
  currentVersionId: 'v1',
  shareStatus: 'draft',
  reviewDecision: null,
  uploadedByRole: 'admin',
  createdBy: 'u-admin',
  ownerName: 'Ada North',
  folderId: 'pf1',
  location: null,
};
/** The tree down to a project's subfolder: the client's folder, the project's, then Drafts. */
const PATH: FolderPathEntry[] = [
  { id: 'cf1', name: 'Acme Co' },
  { id: 'pf1', name: 'Spring campaign' },
  { id: 'd1', name: 'Drafts' },
];

/** The server as the agency's project page reads it. */
function agencyServer(projects: Project[] = [project()]) {
  return {
    getClient: vi.spyOn(apiClient, 'getClient').mockResolvedValue(ACME),
    listProjects: vi.spyOn(apiClient, 'listProjects').mockResolvedValue(projects),
    listFolderContents: vi.spyOn(apiClient, 'listFolderContents').mockResolvedValue({ folders: [], files: [poster] }),
    getFolderPath: vi
      .spyOn(apiClient, 'getFolderPath')
      .mockImplementation((folderId) =>
        Promise.resolve(PATH.slice(0, PATH.findIndex((entry) => entry.id === folderId) + 1)),
      ),
    listClientUploads: vi.spyOn(apiClient, 'listClientUploads').mockResolvedValue([]),
    listMyClientUploads: vi.spyOn(apiClient, 'listMyClientUploads').mockResolvedValue([]),
  };
}

const AGENCY_ROUTE = '/clients/:clientId/projects/:projectId/:folderId?';
const CLIENT_ROUTE = '/projects/:projectId/:folderId?';

const openAgencyPage = (path = '/clients/c1/projects/p1', membership: Membership = ADMIN) =>
  renderInPortal(<ProjectDetailRoute />, { membership, path, route: AGENCY_ROUTE });
const openClientPage = (path = '/projects/p1', membership: Membership = CLIENT) =>
  renderInPortal(<ProjectRoute />, { membership, path, route: CLIENT_ROUTE });

/** The project's own actions menu, beside its crumbs in the top bar. */
const projectMenu = () =>
  within(screen.getByTestId('portal-breadcrumb').parentElement!).getByRole('button', { name: 'Open actions menu' });

/** Waits for a first read to show, with room for a busy machine. */
const shown = (text: string) => screen.findByText(text, undefined, { timeout: 5_000 });

// Menus and tabs take their time in the test document; a busy machine needs more than the default.
const SLOW = { timeout: 20_000 };

const selectedTab = () => screen.getAllByRole('tab').find((tab) => tab.getAttribute('aria-selected') === 'true');

describe('the project pages send people elsewhere, replacing the entry', SLOW, () => {
  it.each<[string, ReactElement, Membership, string, string, () => void]>([
    ['a client user on the agency page', <ProjectDetailRoute key="a" />, CLIENT, AGENCY_ROUTE, '/files', () => {}],
    [
      'a client that is gone',
      <ProjectDetailRoute key="b" />,
      ADMIN,
      AGENCY_ROUTE,
      '/clients',
      () => agencyServer().getClient.mockResolvedValue({ error: { code: 'client_not_found' } }),
    ],
    [
      "a project not among the client's",
      <ProjectDetailRoute key="c" />,
      MEMBER,
      AGENCY_ROUTE,
      '/clients/c1',
      () => agencyServer([project({ id: 'p2' })]),
    ],
    ['an organisation member on the client page', <ProjectRoute key="d" />, MEMBER, CLIENT_ROUTE, '/files', () => {}],
    [
      "a project not among the client user's",
      <ProjectRoute key="e" />,
      CLIENT,
      CLIENT_ROUTE,
      '/projects',
      () => agencyServer([project({ id: 'p2' })]),
    ],
  ])('%s', async (_case, element, membership, route, target, server) => {
    server();
    const path = route === AGENCY_ROUTE ? '/clients/c1/projects/p1' : '/projects/p1';
    const { router } = renderInPortal(element, { membership, path, route });
    await waitFor(() => expect(router.state.location.pathname).toBe(target));
    expect(router.state.historyAction).toBe('REPLACE');
  });
});

describe("the agency's project page", SLOW, () => {
  it.each([
    ['', 'Files', 'poster.pdf'],
    ['?tab=clientUploads', 'Client uploads', 'Nothing uploaded yet'],
  ])('with the query "%s" opens on the %s tab', async (query, tab, text) => {
    agencyServer();
    const { router } = openAgencyPage(`/clients/c1/projects/p1${query}`);
    expect(await shown(text)).toBeTruthy();
    expect(selectedTab()?.textContent).toBe(tab);
    // Switching tabs leaves the address alone.
    await user.click(screen.getByRole('tab', { name: tab === 'Files' ? 'Client uploads' : 'Files' }));
    expect(router.state.location.search).toBe(query);
  });

  it('archives from its menu, then offers Unarchive once the refreshed list says so', async () => {
    const server = agencyServer();
    let archive!: (answer: NotRead) => void;
    const archiving = vi
      .spyOn(apiClient, 'archiveProject')
      .mockReturnValue(new Promise((resolve) => (archive = resolve)));
    openAgencyPage();
    await shown('poster.pdf');
    await user.click(projectMenu());
    await user.click(await screen.findByRole('menuitem', { name: 'Archive' }));
    expect(archiving).toHaveBeenCalledWith('p1');

    await user.click(projectMenu());
    expect((await screen.findByRole('menuitem', { name: 'Archive' })).getAttribute('aria-disabled')).toBe('true');
    await user.keyboard('{Escape}');
    server.listProjects.mockResolvedValue([project({ archivedAt: '2020-02-01T10:00:00Z' })]);
    await act(async () => archive({}));
    await waitFor(() => expect(server.listProjects).toHaveBeenCalledTimes(2));
    await user.click(projectMenu());
    expect(await screen.findByRole('menuitem', { name: 'Unarchive' })).toBeTruthy();
    // The page stays open on the archived project.
    expect(screen.getByText('poster.pdf')).toBeTruthy();
  });

  it.each([
    ['an admin', ADMIN, true],
    ['a member who may upload', MEMBER, true],
    ['a member who may not upload', { ...MEMBER, permissions: { ...MEMBER.permissions, upload: false } }, false],
  ])('offers its Add menu to %s: %s', async (_who, membership, offered) => {
    agencyServer();
    openAgencyPage(undefined, membership);
    await shown('poster.pdf');
    expect(screen.queryByRole('button', { name: 'Add' }) !== null).toBe(offered);
  });

  it('keeps the page, its files and its Add menu when a refresh fails', async () => {
    const server = agencyServer();
    const { queryClient } = openAgencyPage();
    await shown('poster.pdf');
    const offline = () => Promise.reject(new NetworkError(new TypeError('Load failed')));
    server.getClient.mockImplementation(offline);
    server.listProjects.mockImplementation(offline);
    server.listFolderContents.mockImplementation(offline);
    await act(() => queryClient.refetchQueries());
    expect(queryClient.getQueryState(['clients', 'c1'])?.status).toBe('error');
    expect(queryClient.getQueryState(['files', 'folder', 'pf1'])?.status).toBe('error');
    expect(screen.getByText('poster.pdf')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Add' })).toBeTruthy();
  });

  it("draws its crumbs from the path, and opening one knows that folder's path at once", async () => {
    const server = agencyServer();
    const { router, queryClient } = openAgencyPage('/clients/c1/projects/p1/d1');
    const crumbs = await screen.findByRole('navigation', { name: 'Breadcrumb' });
    await waitFor(() => expect(crumbs.querySelector('[aria-current="page"]')?.textContent).toBe('Drafts'));
    expect(within(crumbs).getByRole('link', { name: 'Projects' }).getAttribute('href')).toBe('/projects');
    // As in the application, what was just read counts as fresh.
    queryClient.setDefaultOptions({ queries: { retry: false, staleTime: 30_000 } });
    queryClient.removeQueries({ queryKey: ['files', 'path'] });
    await user.click(within(crumbs).getByRole('link', { name: 'Spring campaign' }));
    expect(router.state.location.pathname).toBe('/clients/c1/projects/p1');
    expect(queryClient.getQueryData(['files', 'path', 'pf1'])).toEqual(PATH.slice(0, 2));
    expect(server.getFolderPath).not.toHaveBeenCalledWith('pf1');
  });
});

describe("the client's project page", SLOW, () => {
  it.each([
    ['', 'Files'],
    ['?tab=myUploads', 'Uploads'],
  ])('with the query "%s" opens on the %s tab', async (query, tab) => {
    agencyServer();
    openClientPage(`/projects/p1${query}`);
    await waitFor(() => expect(selectedTab()?.textContent).toBe(tab));
  });

  it.each([
    ['with', true],
    ['without', false],
  ])('shows "Upload" on the Uploads tab only %s the upload permission', async (_with, upload) => {
    agencyServer();
    openClientPage('/projects/p1?tab=myUploads', { ...CLIENT, permissions: { ...CLIENT.permissions, upload } });
    await shown('No uploads yet');
    expect(screen.queryByRole('button', { name: 'Upload' }) !== null).toBe(upload);
  });

  it('takes files on the Uploads tab through its button only, not dropped on the window', async () => {
    agencyServer();
    openClientPage('/projects/p1?tab=myUploads');
    await shown('No uploads yet');
    const enter = new Event('dragenter', { bubbles: true, cancelable: true });
    Object.defineProperty(enter, 'dataTransfer', { value: { types: ['Files'], files: [] } });
    act(() => void window.dispatchEvent(enter));
    expect(screen.queryByText('Drop files to upload')).toBeNull();
  });
});
