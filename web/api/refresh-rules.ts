import type { QueryKey } from '@tanstack/react-query';
import { fileQueryKeys, queryKeys } from './query-keys';

/** Whose file list a change shows in: the whole organisation's (`all`) or the caller's (`mine`). */
export type FileListScope = 'all' | 'mine';

/** The members list a person belongs to: their client's team, or the organisation's (no client). */
interface MemberInput {
  clientId: string | null;
}

/**
 * A change made in a folder or flat file list: the list's scope, and the folder the list shows
 * (null for the top level). A flat list without a destination folder leaves `folderId` out.
 */
interface FileListInput {
  scope: FileListScope;
  folderId?: string | null;
}

/** An upload; `fileId` only when it added a version to an existing file. */
interface UploadInput {
  fileId?: string;
}

const membersOf = ({ clientId }: MemberInput) =>
  clientId ? queryKeys.clientMembers(clientId) : queryKeys.organizationMembers;

const listedFolder = (folderId: string | null | undefined) =>
  folderId === undefined ? [] : [fileQueryKeys.folder(folderId)];

const newVersionOf = ({ fileId }: UploadInput) => (fileId ? [queryKeys.fileVersions(fileId)] : []);

const clientsList = () => [queryKeys.clients];
const clientProjects = ({ clientId }: { clientId: string }) => [queryKeys.clientProjects(clientId)];
const fileListChange = ({ scope, folderId }: FileListInput) => [fileQueryKeys.flat(scope), ...listedFolder(folderId)];
/**
 * A version's review state changed: its versions, and the lists that show its badge, so that
 * going back shows the new one (the file's folder, and the flat lists of both scopes).
 */
const reviewStateOf = ({ fileId, folderId }: { fileId: string; folderId: string | null }) => [
  queryKeys.fileVersions(fileId),
  fileQueryKeys.folder(folderId),
  fileQueryKeys.flat('all'),
  fileQueryKeys.flat('mine'),
];
const commentsOf = ({ versionId }: { versionId: string }) => [queryKeys.comments(versionId)];
const preflightOf = ({ versionId }: { versionId: string }) => [queryKeys.preflight(versionId)];
const branding = () => [queryKeys.organizationBranding];
const customDomain = () => [queryKeys.customDomain];
const organizationsList = () => [queryKeys.organizations];
const organizationAndList = ({ organizationId }: { organizationId: string }) => [
  queryKeys.organization(organizationId),
  queryKeys.organizations,
];
const nothing = (): QueryKey[] => [];

/**
 * The cache keys each server action refreshes after a successful answer; an error answer
 * refreshes nothing. A screen that adds an action adds its row here and runs it through
 * `useServerAction`.
 */
export const refreshRules = {
  // Clients and their people
  createClient: clientsList,
  starClient: clientsList,
  unstarClient: clientsList,
  deleteClient: clientsList,
  renameClient: ({ clientId }: { clientId: string }) => [queryKeys.client(clientId), queryKeys.clients],
  inviteClientUser: ({ clientId }: { clientId: string }) => [queryKeys.clientMembers(clientId)],
  updateMemberPermissions: (member: MemberInput) => [membersOf(member)],
  removeMember: (member: MemberInput) => [membersOf(member)],
  cancelInvitation: (member: MemberInput) => [membersOf(member)],
  resendInvitation: nothing,
  inviteOrganizationMember: () => [queryKeys.organizationMembers],

  // Projects
  createProject: ({ clientId }: { clientId: string }) => [queryKeys.clientProjects(clientId), queryKeys.activeProjects],
  renameProject: clientProjects,
  archiveProject: clientProjects,
  unarchiveProject: clientProjects,
  deleteProject: clientProjects,

  // Folders and files
  createFolder: ({ parentFolderId }: { parentFolderId: string | null }) => [fileQueryKeys.folder(parentFolderId)],
  moveFromDialog: (input: {
    scope: FileListScope;
    sourceFolderId: string | null;
    destinationFolderId: string | null;
  }) => [
    fileQueryKeys.folder(input.sourceFolderId),
    fileQueryKeys.folder(input.destinationFolderId),
    fileQueryKeys.flat(input.scope),
  ],
  /** The move dialog's Replace archives the destination's file of the same name first. */
  archiveBeforeMove: ({ destinationFolderId }: { destinationFolderId: string }) => [
    fileQueryKeys.folder(destinationFolderId),
  ],
  renameInBrowser: fileListChange,
  archiveInBrowser: fileListChange,
  withdrawInBrowser: fileListChange,
  moveByDragging: (input: FileListInput & { destinationFolderId: string | null }) => [
    ...fileListChange(input),
    fileQueryKeys.folder(input.destinationFolderId),
  ],

  // Uploads
  uploadInBrowser: (input: UploadInput & { scope: FileListScope; folderId: string | null }) => [
    fileQueryKeys.flat(input.scope),
    fileQueryKeys.folder(input.folderId),
    ...newVersionOf(input),
  ],
  /** A folder upload's run, whatever its outcome: the flat list and the folder it went into. */
  uploadFolder: (input: { scope: FileListScope; folderId: string | null }) => fileListChange(input),
  uploadOnClientProjectPage: (input: UploadInput & { projectId: string; projectFolderId: string }) => [
    fileQueryKeys.clientUploads.mine(input.projectId),
    fileQueryKeys.folder(input.projectFolderId),
    ...newVersionOf(input),
  ],
  /** `projectTopFolder` when the item went into a project's top folder. */
  uploadOnMyUploads: (input: UploadInput & { projectTopFolder?: { projectId: string; folderId: string } }) => [
    fileQueryKeys.clientUploads.mine(),
    ...(input.projectTopFolder
      ? [
          fileQueryKeys.clientUploads.mine(input.projectTopFolder.projectId),
          fileQueryKeys.folder(input.projectTopFolder.folderId),
        ]
      : []),
    ...newVersionOf(input),
  ],
  /** The list the upload was shown in: the project's, or all of the caller's. */
  deleteOwnUpload: ({ projectId }: { projectId?: string }) => [fileQueryKeys.clientUploads.mine(projectId)],
  renameClientUpload: () => [fileQueryKeys.all],

  // Versions and sharing
  shareVersion: ({ fileId }: { fileId: string }) => [
    queryKeys.fileVersions(fileId),
    fileQueryKeys.folderAll,
    fileQueryKeys.flat('all'),
  ],
  shareVersions: ({ fileIds }: { fileIds: readonly string[] }) => [
    fileQueryKeys.folderAll,
    fileQueryKeys.flat('all'),
    ...fileIds.map((fileId) => queryKeys.fileVersions(fileId)),
  ],
  archiveVersion: ({ fileId, folderId }: { fileId: string; folderId: string | null }) => [
    queryKeys.fileVersions(fileId),
    fileQueryKeys.folder(folderId),
    fileQueryKeys.flat('all'),
  ],
  withdrawVersion: reviewStateOf,
  approveVersion: reviewStateOf,
  requestChanges: reviewStateOf,

  // Comments
  postComment: commentsOf,
  replyToComment: commentsOf,
  pinComment: commentsOf,
  editComment: commentsOf,
  deleteComment: commentsOf,
  resolveThread: commentsOf,
  reopenThread: commentsOf,
  markThreadRead: nothing,

  // Preflight
  startPreflight: preflightOf,
  retryPreflight: preflightOf,
  resolveFinding: preflightOf,
  unresolveFinding: preflightOf,

  // The organisation
  /** After a slug change the page leaves for the new address: the old one answers no more. */
  saveOrganization: ({ slugChanged }: { slugChanged: boolean }) => (slugChanged ? [] : [queryKeys.myOrganization]),
  requestMoreStorage: nothing,
  saveBranding: branding,
  uploadLogo: branding,
  removeLogo: branding,
  addCustomDomain: customDomain,
  recheckCustomDomain: customDomain,
  removeCustomDomain: customDomain,

  // Platform administration
  createOrganization: organizationsList,
  sendOwnerInvitationFromList: organizationsList,
  updateOrganization: organizationAndList,
  changeOrganizationOwner: organizationAndList,
  sendAdminInvitation: organizationAndList,
  changeStorageLimit: organizationAndList,
  deleteOrganization: organizationsList,
} satisfies Record<string, (input: never) => readonly QueryKey[]>;

export type ServerAction = keyof typeof refreshRules;

/** What an action's row needs to name its keys; nothing for rows that need nothing. */
export type RefreshInput<Action extends ServerAction> = Parameters<(typeof refreshRules)[Action]>;

export function keysToRefresh<Action extends ServerAction>(
  action: Action,
  ...input: RefreshInput<Action>
): readonly QueryKey[] {
  const rule = refreshRules[action] as (...args: RefreshInput<Action>) => readonly QueryKey[];
  return rule(...input);
}
