import { queryOptions } from '@tanstack/react-query';
import type { Locale } from '@/foundation/base/locale';
import { apiClient, type ApiClient } from './api-client';
import { isApiErrorBody, type ApiResult } from './api-error';
import { unwrapApiResult } from './api-request-error';
import { fileQueryKeys, queryKeys } from './query-keys';
import type { Branding } from './records/organization';
import type { PreflightReport } from './records/preflight';

const PREFLIGHT_POLL_MS = 2_000;

type PreflightKey = ReturnType<typeof queryKeys.preflight>;

/** A check that is queued or under way is read again until it settles. */
export function preflightPollInterval(report: PreflightReport | undefined): number | false {
  const status = report?.preflight?.status;
  return status === 'pending' || status === 'running' ? PREFLIGHT_POLL_MS : false;
}

/**
 * Every read of the cache: its key and the method whose answer it holds. An error answer is
 * raised as an `ApiRequestError` in the given language.
 */
export function portalQueries(locale: Locale, api: ApiClient = apiClient) {
  const read =
    <T>(call: () => Promise<ApiResult<T>>) =>
    async (): Promise<T> =>
      unwrapApiResult(await call(), locale);

  return {
    /** No membership (null) when the user has none in this organisation. */
    myMembership: () =>
      queryOptions({
        queryKey: queryKeys.myMembership,
        queryFn: async () => {
          const result = await api.getMyMembership();
          if (isApiErrorBody(result)) {
            const { code } = result.error;
            if (code === 'forbidden' || code === 'organization_not_found') return null;
          }
          return unwrapApiResult(result, locale);
        },
      }),
    organizationBranding: () =>
      queryOptions<Branding | null>({
        queryKey: queryKeys.organizationBranding,
        queryFn: read(() => api.getOrganizationBranding()),
      }),
    /**
     * The portal's colours and logo: the same record as `organizationBranding` under a key of its
     * own, where any failure (an error answer, no connection) counts as no branding (null), so
     * the frame never shows an error of its own.
     */
    portalBranding: () =>
      queryOptions<Branding | null>({
        queryKey: queryKeys.portalBranding,
        queryFn: async () => {
          try {
            const result = await api.getOrganizationBranding();
            return isApiErrorBody(result) ? null : result;
          } catch {
            return null;
          }
        },
      }),
    myOrganization: () =>
      queryOptions({ queryKey: queryKeys.myOrganization, queryFn: read(() => api.getMyOrganization()) }),
    /** Null when no domain is connected. */
    customDomain: () => queryOptions({ queryKey: queryKeys.customDomain, queryFn: read(() => api.getCustomDomain()) }),
    organizationMembers: () =>
      queryOptions({ queryKey: queryKeys.organizationMembers, queryFn: read(() => api.listMembers()) }),
    organizations: () =>
      queryOptions({ queryKey: queryKeys.organizations, queryFn: read(() => api.listOrganizations()) }),
    organization: (organizationId: string) =>
      queryOptions({
        queryKey: queryKeys.organization(organizationId),
        queryFn: read(() => api.getOrganization(organizationId)),
      }),
    clients: () => queryOptions({ queryKey: queryKeys.clients, queryFn: read(() => api.listClients()) }),
    client: (clientId: string) =>
      queryOptions({
        queryKey: queryKeys.client(clientId),
        queryFn: read(() => api.getClient(clientId)),
      }),
    clientProjects: (clientId: string) =>
      queryOptions({
        queryKey: queryKeys.clientProjects(clientId),
        queryFn: read(() => api.listProjects(clientId)),
      }),
    clientMembers: (clientId: string) =>
      queryOptions({
        queryKey: queryKeys.clientMembers(clientId),
        queryFn: read(() => api.listClientMembers(clientId)),
      }),
    activeProjects: () =>
      queryOptions({ queryKey: queryKeys.activeProjects, queryFn: read(() => api.listActiveProjects()) }),
    folder: (folderId: string | null) =>
      queryOptions({
        queryKey: fileQueryKeys.folder(folderId),
        queryFn: read(() => api.listFolderContents(folderId)),
      }),
    path: (folderId: string | null) =>
      queryOptions({
        queryKey: fileQueryKeys.path(folderId),
        queryFn: read(() => api.getFolderPath(folderId)),
      }),
    flat: (scope: 'all' | 'mine') =>
      queryOptions({
        queryKey: fileQueryKeys.flat(scope),
        queryFn: read(() => (scope === 'all' ? api.listAllActiveFiles() : api.listMyFiles())),
      }),
    clientUploads: () =>
      queryOptions({
        queryKey: fileQueryKeys.clientUploads.all,
        queryFn: read(() => api.listClientUploads()),
      }),
    projectClientUploads: (clientId: string, projectId: string) =>
      queryOptions({
        queryKey: fileQueryKeys.clientUploads.forProject(clientId, projectId),
        queryFn: read(() => api.listClientUploads({ clientId, projectId })),
      }),
    myClientUploads: (projectId?: string) =>
      queryOptions({
        queryKey: fileQueryKeys.clientUploads.mine(projectId),
        queryFn: read(() => api.listMyClientUploads(projectId)),
      }),
    file: (fileId: string) =>
      queryOptions({ queryKey: queryKeys.file(fileId), queryFn: read(() => api.getFile(fileId)) }),
    fileVersions: (fileId: string) =>
      queryOptions({
        queryKey: queryKeys.fileVersions(fileId),
        queryFn: read(() => api.listFileVersions(fileId)),
      }),
    fileVersionPreviewUrl: (versionId: string) =>
      queryOptions({
        queryKey: queryKeys.fileVersionPreviewUrl(versionId),
        queryFn: read(() => api.getFileVersionPreviewUrl(versionId)),
      }),
    comments: (versionId: string) =>
      queryOptions({
        queryKey: queryKeys.comments(versionId),
        queryFn: read(() => api.listVersionComments(versionId)),
      }),
    /** Polls every 2 seconds while the check is pending or running. */
    preflight: (versionId: string) =>
      queryOptions<PreflightReport, Error, PreflightReport, PreflightKey>({
        queryKey: queryKeys.preflight(versionId),
        queryFn: read(() => api.readPreflight(versionId)),
        refetchInterval: (query) => preflightPollInterval(query.state.data),
      }),
    /** Enabled only for a text that is not blank. */
    search: (text: string, limit: number) =>
      queryOptions({
        queryKey: queryKeys.search(text, limit),
        queryFn: read(() => api.search(text.trim(), { limit })),
        enabled: text.trim() !== '',
      }),
  };
}
