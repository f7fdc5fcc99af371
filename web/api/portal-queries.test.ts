import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './api-client';
import { ApiRequestError } from './api-request-error';
import { portalQueries, preflightPollInterval } from './portal-queries';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));

function setUp(answer: (url: string) => unknown = () => []) {
  const urls: string[] = [];
  const api = createApiClient('', {
    fetch: async (url) => {
      urls.push(url);
      return new Response(JSON.stringify(answer(url)));
    },
  });
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return { urls, cache, queries: portalQueries('nl', api) };
}

type Queries = ReturnType<typeof portalQueries>;

describe('portalQueries', () => {
  it.each<[string, (q: Queries) => { queryKey: readonly unknown[] }, unknown[], string]>([
    ['myMembership', (q) => q.myMembership(), ['my-membership'], '/api/portal/me'],
    ['organizationBranding', (q) => q.organizationBranding(), ['organization-branding'], '/api/portal/branding'],
    ['portalBranding', (q) => q.portalBranding(), ['organization-branding', 'portal'], '/api/portal/branding'],
    ['myOrganization', (q) => q.myOrganization(), ['my-organization'], '/api/portal/organization'],
    ['customDomain', (q) => q.customDomain(), ['custom-domain'], '/api/portal/custom-domain'],
    ['organizationMembers', (q) => q.organizationMembers(), ['organization', 'members'], '/api/portal/members'],
    ['organizations', (q) => q.organizations(), ['organizations'], '/api/organizations'],
    ['organization', (q) => q.organization('o1'), ['organization', 'o1'], '/api/organizations/o1'],
    ['clients', (q) => q.clients(), ['clients'], '/api/portal/clients'],
    ['client', (q) => q.client('c1'), ['clients', 'c1'], '/api/portal/clients/c1'],
    ['clientProjects', (q) => q.clientProjects('c1'), ['clients', 'c1', 'projects'], '/api/portal/clients/c1/projects'],
    ['clientMembers', (q) => q.clientMembers('c1'), ['clients', 'c1', 'members'], '/api/portal/clients/c1/members'],
    ['activeProjects', (q) => q.activeProjects(), ['projects', 'active'], '/api/portal/projects'],
    ['folder (top level)', (q) => q.folder(null), ['files', 'folder', null], '/api/portal/folders/contents'],
    ['folder', (q) => q.folder('f1'), ['files', 'folder', 'f1'], '/api/portal/folders/contents?parentFolderId=f1'],
    ['path', (q) => q.path('f1'), ['files', 'path', 'f1'], '/api/portal/folders/path?folderId=f1'],
    ['flat all', (q) => q.flat('all'), ['files', 'flat', 'all'], '/api/portal/all-files'],
    ['flat mine', (q) => q.flat('mine'), ['files', 'flat', 'mine'], '/api/portal/my-files'],
    ['clientUploads', (q) => q.clientUploads(), ['files', 'client-uploads'], '/api/portal/client-uploads'],
    [
      'projectClientUploads',
      (q) => q.projectClientUploads('c1', 'p1'),
      ['files', 'client-uploads', 'project', 'c1', 'p1'],
      '/api/portal/client-uploads?clientId=c1&projectId=p1',
    ],
    [
      'myClientUploads',
      (q) => q.myClientUploads(),
      ['files', 'client-uploads', 'mine'],
      '/api/portal/client-uploads/mine',
    ],
    [
      'myClientUploads for a project',
      (q) => q.myClientUploads('p1'),
      ['files', 'client-uploads', 'mine', 'p1'],
      '/api/portal/client-uploads/mine?projectId=p1',
    ],
    ['file', (q) => q.file('x1'), ['file', 'x1'], '/api/portal/files/x1'],
    ['fileVersions', (q) => q.fileVersions('x1'), ['file-versions', 'x1'], '/api/portal/files/x1/versions'],
    [
      'fileVersionPreviewUrl',
      (q) => q.fileVersionPreviewUrl('v1'),
      ['file-version-preview-url', 'v1'],
      '/api/portal/versions/v1/preview-url',
    ],
    ['comments', (q) => q.comments('v1'), ['comments', 'v1'], '/api/portal/versions/v1/comments'],
    ['preflight', (q) => q.preflight('v1'), ['preflight', 'v1'], '/api/portal/versions/v1/preflight'],
    [
      'search',
      (q) => q.search('  Q4 report ', 7),
      ['search', 'Q4 report', 7],
      '/api/portal/search?q=Q4+report&limit=7',
    ],
  ])('%s reads its key from its method', async (_name, make, key, url) => {
    const { urls, cache, queries } = setUp();
    const options = make(queries);
    expect(options.queryKey).toStrictEqual(key);
    await cache.fetchQuery(options as Parameters<QueryClient['fetchQuery']>[0]);
    expect(urls).toEqual([url]);
  });

  it('raises an error answer as an ApiRequestError in its language', async () => {
    const { cache, queries } = setUp(() => ({ error: { code: 'client_not_found' } }));
    const error = await cache.fetchQuery(queries.client('c1')).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiRequestError);
    expect(error).toMatchObject({ message: 'Die klant kon niet worden gevonden.' });
  });

  it.each(['forbidden', 'organization_not_found'])('reads the membership answer %s as no membership', async (code) => {
    const { cache, queries } = setUp(() => ({ error: { code } }));
    await expect(cache.fetchQuery(queries.myMembership())).resolves.toBeNull();
  });

  it('raises other membership errors', async () => {
    const { cache, queries } = setUp(() => ({ error: { code: 'unauthorized' } }));
    await expect(cache.fetchQuery(queries.myMembership())).rejects.toMatchObject({
      code: 'unauthorized',
    });
  });

  it('does not search for a blank text', () => {
    const { queries } = setUp();
    expect(queries.search('   ', 7).enabled).toBe(false);
    expect(queries.search('a', 7).enabled).toBe(true);
  });
});

describe('preflight polling', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    [undefined, false],
    [{ preflight: null, findings: [] }, false],
    [{ preflight: { status: 'pending', partialReason: null }, findings: [] }, 2_000],
    [{ preflight: { status: 'running', partialReason: null }, findings: [] }, 2_000],
    [{ preflight: { status: 'failed', partialReason: null }, findings: [] }, false],
    [{ preflight: { status: 'completed', partialReason: null }, findings: [] }, false],
  ])('polls %j every %s ms', (report, interval) => {
    expect(preflightPollInterval(report)).toBe(interval);
  });

  it('reads a running check every 2 seconds and stops once it settles', async () => {
    vi.useFakeTimers();
    const statuses = ['running', 'running', 'completed'];
    const { urls, cache, queries } = setUp(() => ({
      preflight: { status: statuses.shift() ?? 'completed', partialReason: null },
      findings: [],
    }));
    const observer = new QueryObserver(cache, queries.preflight('v1'));
    const unsubscribe = observer.subscribe(() => {});
    await vi.advanceTimersByTimeAsync(1_999);
    expect(urls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(urls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(urls).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(urls).toHaveLength(3);
    expect(observer.getCurrentResult().data?.preflight?.status).toBe('completed');
    unsubscribe();
  });
});
