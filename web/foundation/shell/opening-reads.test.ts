import { matchRoutes } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import type { ApiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import { prefetchReads } from '@/api/prefetch-reads';
import { createQueryClient } from '@/api/query-client';
import type { FileVersion } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { openingReadsOf } from './opening-reads';
import { createRoutes } from './routes';

const permissions = { comment: true, download: true, upload: true };
const admin: Membership = { role: 'admin', userId: 'u-admin', clientId: null, permissions };
const member: Membership = { role: 'member', userId: 'u-member', clientId: null, permissions };
const client: Membership = { role: 'client', userId: 'u-client', clientId: 'c1', permissions };

const version = (id: string, versionNumber: number, name: string, archivedAt: string | null = null) =>
  ({
    id,
    versionNumber,
    name,
    mimeType: name.endsWith('.pdf') ? 'application/pdf' : 'application/zip',
    archivedAt,
  }) as FileVersion;

/** What the stand-in server answers: project p1 of client c1 with top folder pf1, and file versions. */
function apiStandIn(versions: FileVersion[]): ApiClient {
  const answers: Record<string, unknown> = {
    listProjects: [{ id: 'p1', clientId: 'c1', folderId: 'pf1', name: 'Spring', archivedAt: null }],
    listFileVersions: versions,
    getFile: { id: 'x1', name: 'brief.pdf' },
  };
  return new Proxy({} as ApiClient, {
    get: (_target, method: string) => async () => answers[method] ?? [],
  });
}

let queryClient = createQueryClient();

afterEach(() => queryClient.clear());

/** The keys in the cache once every read the page opening at `address` starts has settled. */
async function keysAfterOpening(address: string, membership: Membership, versions: FileVersion[] = []) {
  queryClient = createQueryClient();
  const url = new URL(address, 'https://studio-north.example');
  const matches = (matchRoutes(createRoutes('portal'), url.pathname) ?? []).map(({ params, route }) => ({
    params,
    handle: route.handle as unknown,
  }));
  const queries = portalQueries('en', apiStandIn(versions));
  prefetchReads(queryClient, openingReadsOf(matches, { search: url.searchParams, membership, queries }));
  const keys = () =>
    queryClient
      .getQueryCache()
      .getAll()
      .map((query) => JSON.stringify(query.queryKey))
      .sort();
  // Follow-up reads start once the first answers are in; settled means nothing changes any more.
  let seen: string[] = [];
  do {
    seen = keys();
    await new Promise((resolve) => setTimeout(resolve, 5));
  } while (queryClient.isFetching() > 0 || keys().length !== seen.length);
  return seen;
}

const key = (...parts: unknown[]) => JSON.stringify(parts);
const adminRail = [key('clients'), key('projects', 'active')];
const clientRail = [key('clients', 'c1', 'projects')];
const folder = (id: string) => [key('files', 'folder', id), key('files', 'path', id)];

describe('the reads started for the page a reload opens', () => {
  it.each([
    { address: '/', membership: admin, reads: [...adminRail, key('files', 'flat', 'all')] },
    { address: '/files', membership: admin, reads: [...adminRail, key('files', 'flat', 'all')] },
    { address: '/files/f9', membership: admin, reads: [...adminRail, key('files', 'flat', 'all')] },
    { address: '/files', membership: member, reads: [key('files', 'flat', 'all')] },
    { address: '/files/f9', membership: member, reads: folder('f9') },
    { address: '/files', membership: client, reads: [...clientRail, key('files', 'flat', 'mine')] },
    { address: '/files/f9', membership: client, reads: [...clientRail, ...folder('f9')] },
    {
      address: '/files/mine',
      membership: client,
      reads: [...clientRail, key('files', 'client-uploads', 'mine')],
    },
    { address: '/files/mine', membership: admin, reads: adminRail },
    { address: '/received', membership: admin, reads: [...adminRail, key('files', 'client-uploads')] },
    { address: '/received', membership: member, reads: [] },
    { address: '/projects/p1', membership: client, reads: [...clientRail, ...folder('pf1')] },
    { address: '/projects/p1/f5', membership: client, reads: [...clientRail, ...folder('f5')] },
    {
      address: '/projects/p1?tab=myUploads',
      membership: client,
      reads: [...clientRail, key('files', 'client-uploads', 'mine', 'p1')],
    },
    { address: '/projects/gone', membership: client, reads: clientRail },
    { address: '/projects/p1', membership: admin, reads: adminRail },
    {
      address: '/clients/c1/projects/p1',
      membership: admin,
      reads: [...adminRail, key('clients', 'c1'), key('clients', 'c1', 'projects'), ...folder('pf1')],
    },
    {
      address: '/clients/c1/projects/p1/f5?tab=clientUploads',
      membership: member,
      reads: [
        key('clients', 'c1'),
        key('clients', 'c1', 'projects'),
        ...folder('f5'),
        key('files', 'client-uploads', 'project', 'c1', 'p1'),
      ],
    },
    { address: '/clients/c1/projects/p1', membership: client, reads: clientRail },
    { address: '/clients', membership: admin, reads: adminRail },
    { address: '/organization-settings', membership: member, reads: [] },
  ])('$address as $membership.role', async ({ address, membership, reads }) => {
    expect(await keysAfterOpening(address, membership)).toEqual([...reads].sort());
  });

  it.each([
    {
      name: 'the latest active version of a previewable file',
      versions: [version('v1', 1, 'a.pdf'), version('v2', 2, 'a.pdf'), version('v3', 3, 'a.pdf', '2026-01-01')],
      then: [key('comments', 'v2'), key('file-version-preview-url', 'v2')],
    },
    {
      name: 'a version without a preview',
      versions: [version('v1', 1, 'a.zip')],
      then: [key('comments', 'v1')],
    },
    { name: 'no active version', versions: [version('v1', 1, 'a.pdf', '2026-01-01')], then: [] },
  ])('the file page reads the file and its versions, then $name', async ({ versions, then }) => {
    const reads = [key('file', 'x1'), key('file-versions', 'x1'), ...then];
    expect(await keysAfterOpening('/files/file/x1', client, versions)).toEqual(reads.sort());
  });
});
