import type { Params } from 'react-router';
import type { portalQueries } from '@/api/portal-queries';
import { planRead, type PlannedRead } from '@/api/prefetch-reads';
import type { FileVersion } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { Project } from '@/api/records/projects';
import { shownVersion } from '@/review/file-page/version-rules';
import { viewerKindOf } from '@/review/viewers/viewer-choice';
import { fileListScopeOf, isOrganizationStaff } from '@/shared/portal-membership';

type PortalQueries = ReturnType<typeof portalQueries>;

/** What a screen's first reads depend on: its address and the user's membership. */
export interface OpeningRoute {
  params: Params;
  search: URLSearchParams;
  membership: Membership;
  queries: PortalQueries;
}

/**
 * The reads a screen makes when it opens, with the keys and fetchers it uses itself, so that
 * they can start before the screen's module is in and the screen finds them in the cache.
 */
export type OpeningReads = (route: OpeningRoute) => PlannedRead[];

/** A route's `handle` when its screen's first reads can start ahead of it. */
export interface OpeningReadsHandle {
  openingReads: OpeningReads;
}

const folderView = (queries: PortalQueries, folderId: string): PlannedRead[] => [
  planRead(queries.folder(folderId)),
  planRead(queries.path(folderId)),
];

const projectById = (projects: readonly Project[], projectId: string | undefined) =>
  projects.find((project) => project.id === projectId);

/** The portal's side rail: the admins' active projects and clients, a client user's projects. */
export const portalRailReads: OpeningReads = ({ membership, queries }) => {
  if (membership.role === 'admin') return [planRead(queries.activeProjects()), planRead(queries.clients())];
  return membership.clientId ? [planRead(queries.clientProjects(membership.clientId))] : [];
};

/**
 * All files: the flat list of the member's scope (admins always), else the folder. A client's
 * project folder opens on the project's page, which shows the same folder.
 */
export const filesListReads: OpeningReads = ({ params, membership, queries }) => {
  const folderId = params.folderId;
  if (membership.role === 'admin' || !folderId) return [planRead(queries.flat(fileListScopeOf(membership)))];
  const reads = folderView(queries, folderId);
  if (membership.clientId) reads.push(planRead(queries.clientProjects(membership.clientId)));
  return reads;
};

/** A client's own uploads, beside their projects for the upload destination. */
export const myUploadsReads: OpeningReads = ({ membership, queries }) => {
  if (membership.role !== 'client') return [];
  const reads = [planRead(queries.myClientUploads())];
  if (membership.clientId) reads.push(planRead(queries.clientProjects(membership.clientId)));
  return reads;
};

/** What clients uploaded, for admins. */
export const receivedReads: OpeningReads = ({ membership, queries }) =>
  membership.role === 'admin' ? [planRead(queries.clientUploads())] : [];

/** A client's page of one of their projects: the project's folder, or their uploads to it. */
export const clientProjectReads: OpeningReads = ({ params, search, membership, queries }) => {
  const { clientId } = membership;
  if (membership.role !== 'client' || !clientId) return [];
  const { projectId, folderId } = params;
  const uploadsTab = search.get('tab') === 'myUploads';
  const projects = planRead(queries.clientProjects(clientId), (list) => {
    const project = projectById(list, projectId);
    if (!project) return [];
    if (uploadsTab) return [planRead(queries.myClientUploads(project.id))];
    return folderId ? [] : folderView(queries, project.folderId);
  });
  return folderId && !uploadsTab ? [projects, ...folderView(queries, folderId)] : [projects];
};

/** The organisation's page of one project: the client, its projects and the shown folder. */
export const projectPageReads: OpeningReads = ({ params, search, membership, queries }) => {
  const { clientId, projectId, folderId } = params;
  if (!isOrganizationStaff(membership) || !clientId || !projectId) return [];
  const reads = [
    planRead(queries.client(clientId)),
    planRead(queries.clientProjects(clientId), (list) => {
      const project = projectById(list, projectId);
      return project && !folderId ? folderView(queries, project.folderId) : [];
    }),
  ];
  if (folderId) reads.push(...folderView(queries, folderId));
  if (search.get('tab') === 'clientUploads') reads.push(planRead(queries.projectClientUploads(clientId, projectId)));
  return reads;
};

/** The file page: the file and its versions together, then the shown version's preview and comments. */
export const filePageReads: OpeningReads = ({ params, queries }) => {
  const { fileId } = params;
  if (!fileId) return [];
  const shownVersionReads = (versions: FileVersion[]) => {
    const version = shownVersion(versions, null);
    if (!version) return [];
    const reads = [planRead(queries.comments(version.id))];
    if (viewerKindOf(version.name, version.mimeType) !== 'none') {
      reads.push(planRead(queries.fileVersionPreviewUrl(version.id)));
    }
    return reads;
  };
  return [planRead(queries.file(fileId)), planRead(queries.fileVersions(fileId), shownVersionReads)];
};

/** The first reads of every matched route that names them: a layout's and its screen's. */
export function openingReadsOf(
  matches: readonly { params: Params; handle?: unknown }[],
  route: Omit<OpeningRoute, 'params'>,
): PlannedRead[] {
  return matches.flatMap(({ params, handle }) => {
    const openingReads = (handle as Partial<OpeningReadsHandle> | undefined)?.openingReads;
    return openingReads ? openingReads({ ...route, params }) : [];
  });
}
