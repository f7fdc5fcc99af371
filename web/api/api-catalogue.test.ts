import { describe, expect, it } from 'vitest';
import { createApiClient, type ApiClient } from './api-client';

const BASE = 'https://acme.vellumdesk.localhost:8443';

interface SentRequest {
  url: string;
  init: RequestInit;
}

function recordingClient(answer: unknown = {}, headers: Record<string, string> = {}) {
  const sent: SentRequest[] = [];
  const client = createApiClient(BASE, {
    fetch: async (url, init) => {
      sent.push({ url, init });
      return new Response(JSON.stringify(answer), { status: 200, headers });
    },
  });
  client.setAuthHeader('tok-1');
  return { client, sent };
}

type Method = Exclude<keyof ApiClient, 'setBaseUrl' | 'setAuthHeader'>;

interface CatalogueCase {
  method: Method;
  label?: string;
  call: (client: ApiClient) => Promise<unknown>;
  http: string;
  path: string;
  body?: unknown;
}

const permissions = { comment: true, download: true, upload: false };

// Every method of the client with the exact request it makes.
const catalogue: CatalogueCase[] = [
  { method: 'fetchHealth', call: (c) => c.fetchHealth(), http: 'GET', path: '/api/health' },
  // Platform administration
  {
    method: 'listOrganizations',
    call: (c) => c.listOrganizations(),
    http: 'GET',
    path: '/api/organizations',
  },
  {
    method: 'createOrganization',
    call: (c) => c.createOrganization({ name: 'Acme', slug: 'acme', founderEmail: 'a@acme.test' }),
    http: 'POST',
    path: '/api/organizations',
    body: { name: 'Acme', slug: 'acme', founderEmail: 'a@acme.test' },
  },
  {
    method: 'getOrganization',
    call: (c) => c.getOrganization('o1'),
    http: 'GET',
    path: '/api/organizations/o1',
  },
  {
    method: 'updateOrganization',
    call: (c) => c.updateOrganization('o1', { name: 'Acme 2', slug: 'acme-2' }),
    http: 'PATCH',
    path: '/api/organizations/o1',
    body: { name: 'Acme 2', slug: 'acme-2' },
  },
  {
    method: 'deleteOrganization',
    call: (c) => c.deleteOrganization('o1'),
    http: 'DELETE',
    path: '/api/organizations/o1',
  },
  {
    method: 'changeOrganizationOwner',
    call: (c) => c.changeOrganizationOwner('o1', { email: 'new@acme.test', name: '  Nora ' }),
    http: 'PUT',
    path: '/api/organizations/o1/owner',
    body: { email: 'new@acme.test', name: 'Nora' },
  },
  {
    method: 'changeOrganizationOwner',
    label: 'with a blank name',
    call: (c) => c.changeOrganizationOwner('o1', { email: 'new@acme.test', name: '   ' }),
    http: 'PUT',
    path: '/api/organizations/o1/owner',
    body: { email: 'new@acme.test' },
  },
  {
    method: 'impersonateOrganization',
    call: (c) => c.impersonateOrganization('o1'),
    http: 'POST',
    path: '/api/organizations/o1/impersonate',
  },
  {
    method: 'sendAdminInvitation',
    call: (c) => c.sendAdminInvitation('o1'),
    http: 'POST',
    path: '/api/organizations/o1/invite-admin',
  },
  {
    method: 'updateOrganizationStorageLimit',
    call: (c) => c.updateOrganizationStorageLimit('o1', 21_474_836_480),
    http: 'PUT',
    path: '/api/organizations/o1/storage-limit',
    body: { storageLimitBytes: 21_474_836_480 },
  },
  {
    method: 'updateOrganizationStorageLimit',
    label: 'back to the default',
    call: (c) => c.updateOrganizationStorageLimit('o1', null),
    http: 'PUT',
    path: '/api/organizations/o1/storage-limit',
    body: { storageLimitBytes: null },
  },
  // The signed-in user's organisation
  {
    method: 'getMyMembership',
    call: (c) => c.getMyMembership(),
    http: 'GET',
    path: '/api/portal/me',
  },
  {
    method: 'getMyOrganization',
    call: (c) => c.getMyOrganization(),
    http: 'GET',
    path: '/api/portal/organization',
  },
  {
    method: 'updateMyOrganization',
    call: (c) => c.updateMyOrganization({ name: 'Acme', slug: 'acme' }),
    http: 'PATCH',
    path: '/api/portal/organization',
    body: { name: 'Acme', slug: 'acme' },
  },
  {
    method: 'requestStorageIncrease',
    call: (c) => c.requestStorageIncrease(),
    http: 'POST',
    path: '/api/portal/organization/storage-increase-request',
  },
  // Branding
  {
    method: 'getOrganizationBranding',
    call: (c) => c.getOrganizationBranding(),
    http: 'GET',
    path: '/api/portal/branding',
  },
  {
    method: 'updateOrganizationBranding',
    call: (c) => c.updateOrganizationBranding({ primaryColor: '#3D00A6' }),
    http: 'PATCH',
    path: '/api/portal/branding',
    body: { primaryColor: '#3D00A6' },
  },
  {
    method: 'requestBrandingUploadUrl',
    call: (c) => c.requestBrandingUploadUrl({ contentType: 'image/svg+xml', fileName: 'logo.svg' }),
    http: 'POST',
    path: '/api/portal/branding/logo/upload-url',
    body: { contentType: 'image/svg+xml', fileName: 'logo.svg' },
  },
  {
    method: 'confirmBrandingUpload',
    call: (c) =>
      c.confirmBrandingUpload({
        contentType: 'image/svg+xml',
        fileName: 'logo.svg',
        storageKey: 'k/1',
      }),
    http: 'POST',
    path: '/api/portal/branding/logo/upload-confirm',
    body: { contentType: 'image/svg+xml', fileName: 'logo.svg', storageKey: 'k/1' },
  },
  {
    method: 'deleteBrandingAsset',
    call: (c) => c.deleteBrandingAsset(),
    http: 'DELETE',
    path: '/api/portal/branding/logo',
  },
  // Team members and invitations
  {
    method: 'inviteMember',
    call: (c) => c.inviteMember({ role: 'member', email: 'm@acme.test', name: 'Mia', permissions }),
    http: 'POST',
    path: '/api/portal/invitations',
    body: { email: 'm@acme.test', name: 'Mia', permissions, role: 'member' },
  },
  {
    method: 'inviteMember',
    label: 'a client user',
    call: (c) =>
      c.inviteMember({
        role: 'client',
        clientId: 'c1',
        email: 'k@client.test',
        name: 'Kai',
        permissions,
      }),
    http: 'POST',
    path: '/api/portal/invitations',
    body: { email: 'k@client.test', name: 'Kai', permissions, role: 'client', clientId: 'c1' },
  },
  { method: 'listMembers', call: (c) => c.listMembers(), http: 'GET', path: '/api/portal/members' },
  {
    method: 'listClientMembers',
    call: (c) => c.listClientMembers('c1'),
    http: 'GET',
    path: '/api/portal/clients/c1/members',
  },
  {
    method: 'removeMember',
    call: (c) => c.removeMember('m1'),
    http: 'DELETE',
    path: '/api/portal/members/m1',
  },
  {
    method: 'updateMemberPermissions',
    call: (c) => c.updateMemberPermissions('m1', permissions),
    http: 'PATCH',
    path: '/api/portal/members/m1/permissions',
    body: { permissions },
  },
  {
    method: 'cancelInvitation',
    call: (c) => c.cancelInvitation('m1'),
    http: 'POST',
    path: '/api/portal/members/m1/cancel-invitation',
  },
  {
    method: 'resendInvite',
    call: (c) => c.resendInvite('m1'),
    http: 'POST',
    path: '/api/portal/members/m1/resend-invite',
  },
  // Clients
  {
    method: 'createClient',
    call: (c) => c.createClient({ name: 'Northwind' }),
    http: 'POST',
    path: '/api/portal/clients',
    body: { name: 'Northwind' },
  },
  { method: 'listClients', call: (c) => c.listClients(), http: 'GET', path: '/api/portal/clients' },
  {
    method: 'getClient',
    call: (c) => c.getClient('c1'),
    http: 'GET',
    path: '/api/portal/clients/c1',
  },
  {
    method: 'renameClient',
    call: (c) => c.renameClient('c1', 'Southwind'),
    http: 'PATCH',
    path: '/api/portal/clients/c1',
    body: { name: 'Southwind' },
  },
  {
    method: 'deleteClient',
    call: (c) => c.deleteClient('c1'),
    http: 'DELETE',
    path: '/api/portal/clients/c1',
  },
  {
    method: 'starClient',
    call: (c) => c.starClient('c1'),
    http: 'POST',
    path: '/api/portal/clients/c1/star',
  },
  {
    method: 'unstarClient',
    call: (c) => c.unstarClient('c1'),
    http: 'DELETE',
    path: '/api/portal/clients/c1/star',
  },
  // Projects
  {
    method: 'createProject',
    call: (c) => c.createProject('c1', { name: 'Spring campaign' }),
    http: 'POST',
    path: '/api/portal/clients/c1/projects',
    body: { name: 'Spring campaign' },
  },
  {
    method: 'listProjects',
    call: (c) => c.listProjects('c1'),
    http: 'GET',
    path: '/api/portal/clients/c1/projects',
  },
  {
    method: 'listActiveProjects',
    call: (c) => c.listActiveProjects(),
    http: 'GET',
    path: '/api/portal/projects',
  },
  {
    method: 'renameProject',
    call: (c) => c.renameProject('p1', 'Summer'),
    http: 'PATCH',
    path: '/api/portal/projects/p1',
    body: { name: 'Summer' },
  },
  {
    method: 'archiveProject',
    call: (c) => c.archiveProject('p1'),
    http: 'POST',
    path: '/api/portal/projects/p1/archive',
  },
  {
    method: 'unarchiveProject',
    call: (c) => c.unarchiveProject('p1'),
    http: 'POST',
    path: '/api/portal/projects/p1/unarchive',
  },
  {
    method: 'starProject',
    call: (c) => c.starProject('p1'),
    http: 'POST',
    path: '/api/portal/projects/p1/star',
  },
  {
    method: 'unstarProject',
    call: (c) => c.unstarProject('p1'),
    http: 'DELETE',
    path: '/api/portal/projects/p1/star',
  },
  {
    method: 'deleteProject',
    call: (c) => c.deleteProject('p1'),
    http: 'DELETE',
    path: '/api/portal/projects/p1',
  },
  // Folders
  {
    method: 'createFolder',
    call: (c) => c.createFolder({ name: 'Drafts', parentFolderId: 'f1' }),
    http: 'POST',
    path: '/api/portal/folders',
    body: { name: 'Drafts', parentFolderId: 'f1' },
  },
  {
    method: 'createFolder',
    call: (c) => c.createFolder({ name: 'Drafts', parentFolderId: null }),
    http: 'POST',
    path: '/api/portal/folders',
    body: { name: 'Drafts', parentFolderId: null },
  },
  {
    method: 'renameFolder',
    call: (c) => c.renameFolder('f1', 'Final'),
    http: 'PATCH',
    path: '/api/portal/folders/f1',
    body: { name: 'Final' },
  },
  {
    method: 'moveFolder',
    call: (c) => c.moveFolder('f1', 'f2'),
    http: 'PATCH',
    path: '/api/portal/folders/f1',
    body: { parentFolderId: 'f2' },
  },
  {
    method: 'moveFolder',
    label: 'to the top level',
    call: (c) => c.moveFolder('f1', null),
    http: 'PATCH',
    path: '/api/portal/folders/f1',
    body: { parentFolderId: null },
  },
  {
    method: 'archiveFolder',
    call: (c) => c.archiveFolder('f1'),
    http: 'DELETE',
    path: '/api/portal/folders/f1',
  },
  {
    method: 'listFolderContents',
    call: (c) => c.listFolderContents(),
    http: 'GET',
    path: '/api/portal/folders/contents',
  },
  {
    method: 'listFolderContents',
    label: 'with an empty identifier',
    call: (c) => c.listFolderContents(''),
    http: 'GET',
    path: '/api/portal/folders/contents',
  },
  {
    method: 'listFolderContents',
    label: 'with the identifier "a b"',
    call: (c) => c.listFolderContents('a b'),
    http: 'GET',
    path: '/api/portal/folders/contents?parentFolderId=a%20b',
  },
  {
    method: 'getFolderPath',
    call: (c) => c.getFolderPath(null),
    http: 'GET',
    path: '/api/portal/folders/path',
  },
  {
    method: 'getFolderPath',
    label: 'with the identifier "a b"',
    call: (c) => c.getFolderPath('a b'),
    http: 'GET',
    path: '/api/portal/folders/path?folderId=a%20b',
  },
  {
    method: 'listActiveVersionsUnderFolder',
    call: (c) => c.listActiveVersionsUnderFolder('f1'),
    http: 'GET',
    path: '/api/portal/folders/f1/shareable-versions',
  },
  {
    method: 'listAllActiveFiles',
    call: (c) => c.listAllActiveFiles(),
    http: 'GET',
    path: '/api/portal/all-files',
  },
  {
    method: 'listMyFiles',
    call: (c) => c.listMyFiles(),
    http: 'GET',
    path: '/api/portal/my-files',
  },
  // Files
  { method: 'getFile', call: (c) => c.getFile('x1'), http: 'GET', path: '/api/portal/files/x1' },
  {
    method: 'getFile',
    label: 'percent-encodes the identifier',
    call: (c) => c.getFile('a b/c?d'),
    http: 'GET',
    path: '/api/portal/files/a%20b%2Fc%3Fd',
  },
  {
    method: 'requestFileUploadUrl',
    call: (c) => c.requestFileUploadUrl({ contentType: '', fileName: 'brief.psd', folderId: 'f1' }),
    http: 'POST',
    path: '/api/portal/files/upload-url',
    body: { contentType: '', fileName: 'brief.psd', folderId: 'f1' },
  },
  {
    method: 'requestFileUploadUrl',
    label: 'a new version',
    call: (c) => c.requestFileUploadUrl({ contentType: 'application/pdf', fileName: 'a.pdf', fileId: 'x1' }),
    http: 'POST',
    path: '/api/portal/files/upload-url',
    body: { contentType: 'application/pdf', fileName: 'a.pdf', fileId: 'x1' },
  },
  {
    method: 'confirmFileUpload',
    call: (c) =>
      c.confirmFileUpload({
        contentType: 'application/pdf',
        fileId: 'x1',
        fileVersionId: 'v1',
        fileName: 'a.pdf',
        storageKey: 'k/1',
        folderId: 'f1',
        replacesFileId: 'x0',
      }),
    http: 'POST',
    path: '/api/portal/files/upload-confirm',
    body: {
      contentType: 'application/pdf',
      fileId: 'x1',
      fileVersionId: 'v1',
      fileName: 'a.pdf',
      storageKey: 'k/1',
      folderId: 'f1',
      replacesFileId: 'x0',
    },
  },
  {
    method: 'renameFile',
    call: (c) => c.renameFile('x1', 'b.pdf'),
    http: 'PATCH',
    path: '/api/portal/files/x1',
    body: { name: 'b.pdf' },
  },
  {
    method: 'moveFile',
    label: 'with only a destination',
    call: (c) => c.moveFile('x1', 'f2'),
    http: 'PATCH',
    path: '/api/portal/files/x1',
    body: { folderId: 'f2' },
  },
  {
    method: 'moveFile',
    label: 'keeping both under a new name',
    call: (c) => c.moveFile('x1', 'f2', 'a (1).pdf'),
    http: 'PATCH',
    path: '/api/portal/files/x1',
    body: { folderId: 'f2', name: 'a (1).pdf' },
  },
  {
    method: 'moveFile',
    label: 'replacing a file',
    call: (c) => c.moveFile('x1', 'f2', undefined, 'x9'),
    http: 'PATCH',
    path: '/api/portal/files/x1',
    body: { folderId: 'f2', replacesFileId: 'x9' },
  },
  {
    method: 'archiveFile',
    call: (c) => c.archiveFile('x1'),
    http: 'DELETE',
    path: '/api/portal/files/x1',
  },
  {
    method: 'deleteMyUpload',
    call: (c) => c.deleteMyUpload('x1'),
    http: 'DELETE',
    path: '/api/portal/files/x1/my-upload',
  },
  {
    method: 'listFileVersions',
    call: (c) => c.listFileVersions('x1'),
    http: 'GET',
    path: '/api/portal/files/x1/versions',
  },
  // Versions, sharing and review
  {
    method: 'archiveFileVersion',
    call: (c) => c.archiveFileVersion('v1'),
    http: 'DELETE',
    path: '/api/portal/versions/v1',
  },
  {
    method: 'shareFileVersion',
    call: (c) => c.shareFileVersion('v1', { intent: 'review', note: ' Please check p. 2 ' }),
    http: 'POST',
    path: '/api/portal/versions/v1/share',
    body: { intent: 'review', note: 'Please check p. 2' },
  },
  {
    method: 'shareFileVersion',
    label: 'with a blank note',
    call: (c) => c.shareFileVersion('v1', { intent: 'delivery', note: '  ' }),
    http: 'POST',
    path: '/api/portal/versions/v1/share',
    body: { intent: 'delivery' },
  },
  {
    method: 'bulkShareFileVersions',
    call: (c) => c.bulkShareFileVersions(['v1', 'v2'], { intent: 'review' }),
    http: 'POST',
    path: '/api/portal/versions/share',
    body: { fileVersionIds: ['v1', 'v2'], intent: 'review' },
  },
  {
    method: 'withdrawFileVersion',
    call: (c) => c.withdrawFileVersion('v1'),
    http: 'POST',
    path: '/api/portal/versions/v1/withdraw',
  },
  {
    method: 'approveFileVersionReview',
    call: (c) => c.approveFileVersionReview('v1'),
    http: 'POST',
    path: '/api/portal/versions/v1/approve',
  },
  {
    method: 'requestFileVersionChanges',
    call: (c) => c.requestFileVersionChanges('v1'),
    http: 'POST',
    path: '/api/portal/versions/v1/request-changes',
  },
  {
    method: 'getFileVersionPreviewUrl',
    call: (c) => c.getFileVersionPreviewUrl('v1'),
    http: 'GET',
    path: '/api/portal/versions/v1/preview-url',
  },
  {
    method: 'getFileVersionDownloadUrl',
    call: (c) => c.getFileVersionDownloadUrl('v1'),
    http: 'GET',
    path: '/api/portal/versions/v1/download-url',
  },
  // Comments
  {
    method: 'listVersionComments',
    call: (c) => c.listVersionComments('v1'),
    http: 'GET',
    path: '/api/portal/versions/v1/comments',
  },
  {
    method: 'postComment',
    call: (c) => c.postComment('v1', 'Looks good'),
    http: 'POST',
    path: '/api/portal/versions/v1/comments',
    body: { body: 'Looks good' },
  },
  {
    method: 'createPinnedThread',
    label: 'on a page',
    call: (c) => c.createPinnedThread('v1', { body: 'Here', page: 2, xPercent: 12.5, yPercent: 80 }),
    http: 'POST',
    path: '/api/portal/versions/v1/comments/pins',
    body: { body: 'Here', page: 2, xPercent: 12.5, yPercent: 80 },
  },
  {
    method: 'createPinnedThread',
    label: 'at a moment',
    call: (c) => c.createPinnedThread('v1', { body: 'Louder', timestampMs: 61_000 }),
    http: 'POST',
    path: '/api/portal/versions/v1/comments/pins',
    body: { body: 'Louder', timestampMs: 61_000 },
  },
  {
    method: 'postThreadComment',
    call: (c) => c.postThreadComment('t1', 'Agreed'),
    http: 'POST',
    path: '/api/portal/comment-threads/t1/comments',
    body: { body: 'Agreed' },
  },
  {
    method: 'editComment',
    call: (c) => c.editComment('k1', 'Edited'),
    http: 'PATCH',
    path: '/api/portal/comments/k1',
    body: { body: 'Edited' },
  },
  {
    method: 'deleteComment',
    call: (c) => c.deleteComment('k1'),
    http: 'DELETE',
    path: '/api/portal/comments/k1',
  },
  {
    method: 'resolveThread',
    call: (c) => c.resolveThread('t1'),
    http: 'POST',
    path: '/api/portal/comment-threads/t1/resolve',
  },
  {
    method: 'reopenThread',
    call: (c) => c.reopenThread('t1'),
    http: 'POST',
    path: '/api/portal/comment-threads/t1/reopen',
  },
  {
    method: 'markThreadRead',
    call: (c) => c.markThreadRead('t1'),
    http: 'POST',
    path: '/api/portal/comment-threads/t1/read',
  },
  // Preflight
  {
    method: 'triggerPreflight',
    call: (c) => c.triggerPreflight('v1'),
    http: 'POST',
    path: '/api/portal/versions/v1/preflight',
  },
  {
    method: 'retryPreflight',
    call: (c) => c.retryPreflight('v1'),
    http: 'POST',
    path: '/api/portal/versions/v1/preflight/retry',
  },
  {
    method: 'readPreflight',
    call: (c) => c.readPreflight('v1'),
    http: 'GET',
    path: '/api/portal/versions/v1/preflight',
  },
  {
    method: 'resolveFinding',
    call: (c) => c.resolveFinding('g1'),
    http: 'POST',
    path: '/api/portal/preflight-findings/g1/resolve',
  },
  {
    method: 'unresolveFinding',
    call: (c) => c.unresolveFinding('g1'),
    http: 'POST',
    path: '/api/portal/preflight-findings/g1/unresolve',
  },
  // Client uploads
  {
    method: 'listClientUploads',
    label: 'with neither filter',
    call: (c) => c.listClientUploads(),
    http: 'GET',
    path: '/api/portal/client-uploads',
  },
  {
    method: 'listClientUploads',
    label: 'with only a project',
    call: (c) => c.listClientUploads({ projectId: 'p 1' }),
    http: 'GET',
    path: '/api/portal/client-uploads?projectId=p+1',
  },
  {
    method: 'listClientUploads',
    label: 'with both filters',
    call: (c) => c.listClientUploads({ clientId: 'c1', projectId: 'p1' }),
    http: 'GET',
    path: '/api/portal/client-uploads?clientId=c1&projectId=p1',
  },
  {
    method: 'listMyClientUploads',
    call: (c) => c.listMyClientUploads(),
    http: 'GET',
    path: '/api/portal/client-uploads/mine',
  },
  {
    method: 'listMyClientUploads',
    label: 'for a project',
    call: (c) => c.listMyClientUploads('a b'),
    http: 'GET',
    path: '/api/portal/client-uploads/mine?projectId=a%20b',
  },
  // Custom domain
  {
    method: 'getCustomDomain',
    call: (c) => c.getCustomDomain(),
    http: 'GET',
    path: '/api/portal/custom-domain',
  },
  {
    method: 'addCustomDomain',
    call: (c) => c.addCustomDomain('files.acme.test'),
    http: 'POST',
    path: '/api/portal/custom-domain',
    body: { hostname: 'files.acme.test' },
  },
  {
    method: 'recheckCustomDomain',
    call: (c) => c.recheckCustomDomain(),
    http: 'POST',
    path: '/api/portal/custom-domain/recheck',
  },
  {
    method: 'removeCustomDomain',
    call: (c) => c.removeCustomDomain(),
    http: 'DELETE',
    path: '/api/portal/custom-domain',
  },
  // Search
  {
    method: 'search',
    label: 'Q4 report with limit 5',
    call: (c) => c.search('Q4 report', { limit: 5 }),
    http: 'GET',
    path: '/api/portal/search?q=Q4+report&limit=5',
  },
  {
    method: 'search',
    label: 'without a limit',
    call: (c) => c.search('Q4 & more'),
    http: 'GET',
    path: '/api/portal/search?q=Q4+%26+more',
  },
  // Identifiers never add path segments of their own.
  {
    method: 'getClient',
    label: 'with an identifier holding "../"',
    call: (c) => c.getClient('../organizations'),
    http: 'GET',
    path: '/api/portal/clients/..%2Forganizations',
  },
];

describe('the API catalogue', () => {
  it('covers every method of the client', () => {
    const { client } = recordingClient();
    const methods = Object.keys(client).filter((k) => k !== 'setBaseUrl' && k !== 'setAuthHeader');
    expect(methods).toHaveLength(88);
    expect(new Set(catalogue.map((c) => c.method))).toEqual(new Set(methods));
  });

  it.each(catalogue.map((c) => [c.label ? `${c.method} ${c.label}` : c.method, c] as const))(
    '%s',
    async (_name, { method, call, http, path, body }) => {
      const { client, sent } = recordingClient({ slug: 'acme' });
      await call(client);

      expect(sent).toHaveLength(1);
      const [{ url, init }] = sent as [SentRequest];
      expect(url).toBe(BASE + path);
      expect(init.method).toBe(http);
      expect(init.credentials).toBe(method === 'fetchHealth' ? undefined : 'include');
      const headers = init.headers as Record<string, string>;
      expect(headers.Authorization).toBe('Bearer tok-1');
      if (body === undefined) {
        expect(init.body).toBeUndefined();
        expect(headers).not.toHaveProperty('Content-Type');
      } else {
        expect(headers['Content-Type']).toBe('application/json');
        expect(JSON.parse(init.body as string)).toStrictEqual(body);
      }
    },
  );
});
