/**
 * The keys of the query cache. Refreshing a key refreshes every key that begins with it, so
 * the order of the parts matters: `clients` covers `clients`, clientId, `projects` too.
 */

/** Keys of everything below `files`; screens share them to agree on what a change affects. */
export const fileQueryKeys = {
  all: ['files'] as const,
  clientUploads: {
    all: ['files', 'client-uploads'] as const,
    forProject: (clientId: string, projectId: string) =>
      ['files', 'client-uploads', 'project', clientId, projectId] as const,
    /** The caller's own uploads, in one project when one is given. */
    mine: (projectId?: string) =>
      projectId
        ? (['files', 'client-uploads', 'mine', projectId] as const)
        : (['files', 'client-uploads', 'mine'] as const),
  },
  /** The organisation's whole file list (`all`) or the caller's (`mine`). */
  flat: (scope: 'all' | 'mine') => ['files', 'flat', scope] as const,
  /** A folder's contents; null is the top level. */
  folder: (folderId: string | null) => ['files', 'folder', folderId] as const,
  folderAll: ['files', 'folder'] as const,
  path: (folderId: string | null) => ['files', 'path', folderId] as const,
};

export const queryKeys = {
  myMembership: ['my-membership'] as const,
  organizationBranding: ['organization-branding'] as const,
  /**
   * The portal frame's copy of the branding, which reads a failure as no branding. It lives below
   * `organization-branding` so that refreshing the branding refreshes the frame too, and apart
   * from it so that the branding page never mistakes the frame's "no branding" for the record.
   */
  portalBranding: ['organization-branding', 'portal'] as const,
  myOrganization: ['my-organization'] as const,
  customDomain: ['custom-domain'] as const,
  organizationMembers: ['organization', 'members'] as const,
  organizations: ['organizations'] as const,
  organization: (organizationId: string) => ['organization', organizationId] as const,
  clients: ['clients'] as const,
  client: (clientId: string) => ['clients', clientId] as const,
  clientProjects: (clientId: string) => ['clients', clientId, 'projects'] as const,
  clientMembers: (clientId: string) => ['clients', clientId, 'members'] as const,
  activeProjects: ['projects', 'active'] as const,
  file: (fileId: string) => ['file', fileId] as const,
  fileVersions: (fileId: string) => ['file-versions', fileId] as const,
  fileVersionPreviewUrl: (versionId: string) => ['file-version-preview-url', versionId] as const,
  comments: (versionId: string) => ['comments', versionId] as const,
  preflight: (versionId: string) => ['preflight', versionId] as const,
  /** The text is trimmed so that surrounding spaces share one entry. */
  search: (text: string, limit: number) => ['search', text.trim(), limit] as const,
};
