import { cleanup, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { ADMIN, MEMBER, renderInPortal } from '@/testing/render-in-portal';
import { ClientDetailLayout } from './client-detail-layout';
import { ClientProjects } from './client-projects-route';
import { ClientsRoute } from './clients-route';
import { ProjectCard } from './project-card';
import { ProjectsRoute } from './projects-route';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  document.body.removeAttribute('style');
});

describe('client pages', () => {
  it.each([
    ['the client list', <ClientsRoute key="list" />, '/clients'],
    ["a client's page", <ClientDetailLayout key="page" />, '/clients/c1'],
  ])('%s sends non-admins to /files, replacing the entry', async (_page, element, path) => {
    const list = vi.spyOn(apiClient, 'listClients');
    const get = vi.spyOn(apiClient, 'getClient');
    const { router } = renderInPortal(element, { membership: MEMBER, path });
    await waitFor(() => expect(router.state.location.pathname).toBe('/files'));
    expect(router.state.historyAction).toBe('REPLACE');
    expect(list).not.toHaveBeenCalled();
    expect(get).not.toHaveBeenCalled();
  });

  it("puts the client's breadcrumb, star and actions into the top bar", async () => {
    vi.spyOn(apiClient, 'getClient').mockResolvedValue({ id: 'c1', name: 'Acme Co', starred: true, folderId: 'f1' });
    renderInPortal(<ClientDetailLayout />, { path: '/clients/c1', route: '/clients/:clientId' });
    const crumbs = await screen.findByTestId('portal-breadcrumb');
    expect(within(crumbs).getByRole('link', { name: 'Clients' }).getAttribute('href')).toBe('/clients');
    expect(crumbs.querySelector('[aria-current="page"]')?.textContent).toBe('Acme Co');
    const bar = crumbs.parentElement!;
    expect(within(bar).getByRole('button', { name: 'Unstar this client' })).toBeTruthy();
    expect(within(bar).getByRole('button', { name: 'Open actions menu' })).toBeTruthy();
  });

  it('goes back to the client list, replacing the entry, when the client is gone', async () => {
    vi.spyOn(apiClient, 'getClient').mockResolvedValue({ error: { code: 'client_not_found' } });
    const { router } = renderInPortal(<ClientDetailLayout />, { path: '/clients/gone', route: '/clients/:clientId' });
    await waitFor(() => expect(router.state.location.pathname).toBe('/clients'));
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('shows four avatars of a larger team and counts the others', async () => {
    const team = Array.from({ length: 6 }, (_, index) => ({
      id: `t${index}`,
      name: `Person ${index}`,
      email: `p${index}@example.test`,
    }));
    vi.spyOn(apiClient, 'listClients').mockResolvedValue([
      { client: { id: 'c1', name: 'Acme Co', starred: false, folderId: 'f1' }, teamMembers: team },
    ]);
    renderInPortal(<ClientsRoute />, { path: '/clients' });
    const row = await screen.findByTestId('client-row');
    expect(within(row).getAllByTitle(/^Person/)).toHaveLength(4);
    expect(within(row).getByText('+2')).toBeTruthy();
  });

  it("shows no team after a failed load of the client's team, rather than an empty one", async () => {
    vi.spyOn(apiClient, 'listProjects').mockResolvedValue([]);
    const read = vi.spyOn(apiClient, 'listClientMembers').mockResolvedValue({ error: { code: 'internal_error' } });
    renderInPortal(<ClientProjects client={{ id: 'c1', name: 'Acme Co', starred: false, folderId: 'f1' }} />, {
      path: '/clients/c1?tab=team',
    });
    await screen.findByRole('button', { name: 'Add team member' });
    await waitFor(() => expect(read).toHaveBeenCalled());
    await waitFor(() => expect(screen.queryByRole('table')).toBeNull());
    expect(screen.queryByText('No team members yet')).toBeNull();
  });
});

describe('project card', () => {
  it('counts files and tells when it was last active', async () => {
    const now = new Date(2026, 5, 15, 18, 0);
    const lastActivityAt = new Date(2026, 5, 15, 9, 5).toISOString();
    renderInPortal(
      <ProjectCard
        now={now}
        project={{
          id: 'p1',
          name: 'Launch',
          clientId: 'c1',
          folderId: 'f',
          archivedAt: null,
          lastActivityAt,
          fileCount: 3,
        }}
      />,
    );
    expect(await screen.findByText('3 files · updated Today at 09:05')).toBeTruthy();
  });
});

describe('the projects page', () => {
  it.each([
    ['an admin', ADMIN, 'Projects you create for a Client will show up here.'],
    [
      'a client user',
      { ...MEMBER, role: 'client', clientId: 'c1' } as const,
      'Projects your studio creates for you will show up here.',
    ],
    ['a team member, who belongs to no client', MEMBER, 'Open All files to find the projects you work on.'],
  ])('tells %s what fits them when it lists nothing', async (_who, membership, text) => {
    vi.spyOn(apiClient, 'listActiveProjects').mockResolvedValue([]);
    vi.spyOn(apiClient, 'listProjects').mockResolvedValue([]);
    renderInPortal(<ProjectsRoute />, { membership, path: '/projects' });
    expect(await screen.findByText(text)).toBeTruthy();
  });
});

describe('in the desktop window', () => {
  afterEach(() => {
    delete window.__VELLUMDESK__;
  });

  it.each([
    ['the client list', <ClientsRoute key="clients" />, 'Clients'],
    ['the projects page', <ProjectsRoute key="projects" />, 'Projects'],
  ])('%s names itself in the top bar', async (_page, element, title) => {
    window.__VELLUMDESK__ = {} as NonNullable<typeof window.__VELLUMDESK__>;
    vi.spyOn(apiClient, 'listClients').mockResolvedValue([]);
    vi.spyOn(apiClient, 'listActiveProjects').mockResolvedValue([]);
    renderInPortal(element);
    const crumbs = await screen.findByTestId('portal-breadcrumb');
    expect(within(crumbs).getByText(title, { selector: '[aria-current="page"]' })).toBeTruthy();
  });
});
