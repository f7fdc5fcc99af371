import { describe, expect, it } from 'vitest';
import { keysToRefresh, refreshRules, type ServerAction } from './refresh-rules';

type Row = [action: ServerAction, input: object | undefined, keys: unknown[][]];

// Written out key by key rather than through the key builders, so that a builder that
// drifts from the keys the screens read fails here too.
const rows: Row[] = [
  ['createClient', undefined, [['clients']]],
  ['starClient', undefined, [['clients']]],
  ['unstarClient', undefined, [['clients']]],
  ['deleteClient', undefined, [['clients']]],
  ['renameClient', { clientId: 'c1' }, [['clients', 'c1'], ['clients']]],
  ['inviteClientUser', { clientId: 'c1' }, [['clients', 'c1', 'members']]],
  ['updateMemberPermissions', { clientId: 'c1' }, [['clients', 'c1', 'members']]],
  ['updateMemberPermissions', { clientId: null }, [['organization', 'members']]],
  ['removeMember', { clientId: 'c1' }, [['clients', 'c1', 'members']]],
  ['removeMember', { clientId: null }, [['organization', 'members']]],
  ['cancelInvitation', { clientId: 'c1' }, [['clients', 'c1', 'members']]],
  ['cancelInvitation', { clientId: null }, [['organization', 'members']]],
  ['resendInvitation', undefined, []],
  ['inviteOrganizationMember', undefined, [['organization', 'members']]],

  [
    'createProject',
    { clientId: 'c1' },
    [
      ['clients', 'c1', 'projects'],
      ['projects', 'active'],
    ],
  ],
  ['renameProject', { clientId: 'c1' }, [['clients', 'c1', 'projects']]],
  ['archiveProject', { clientId: 'c1' }, [['clients', 'c1', 'projects']]],
  ['unarchiveProject', { clientId: 'c1' }, [['clients', 'c1', 'projects']]],
  ['deleteProject', { clientId: 'c1' }, [['clients', 'c1', 'projects']]],

  ['createFolder', { parentFolderId: 'f1' }, [['files', 'folder', 'f1']]],
  ['createFolder', { parentFolderId: null }, [['files', 'folder', null]]],
  [
    'moveFromDialog',
    { scope: 'all', sourceFolderId: 'f1', destinationFolderId: null },
    [
      ['files', 'folder', 'f1'],
      ['files', 'folder', null],
      ['files', 'flat', 'all'],
    ],
  ],
  ['archiveBeforeMove', { destinationFolderId: 'f2' }, [['files', 'folder', 'f2']]],
  [
    'renameInBrowser',
    { scope: 'mine', folderId: 'f1' },
    [
      ['files', 'flat', 'mine'],
      ['files', 'folder', 'f1'],
    ],
  ],
  [
    'archiveInBrowser',
    { scope: 'all', folderId: null },
    [
      ['files', 'flat', 'all'],
      ['files', 'folder', null],
    ],
  ],
  // A flat list without a destination folder refreshes no folder.
  ['withdrawInBrowser', { scope: 'all' }, [['files', 'flat', 'all']]],
  [
    'moveByDragging',
    { scope: 'all', folderId: 'f1', destinationFolderId: 'f2' },
    [
      ['files', 'flat', 'all'],
      ['files', 'folder', 'f1'],
      ['files', 'folder', 'f2'],
    ],
  ],

  [
    'uploadInBrowser',
    { scope: 'all', folderId: null },
    [
      ['files', 'flat', 'all'],
      ['files', 'folder', null],
    ],
  ],
  [
    'uploadInBrowser',
    { scope: 'mine', folderId: 'f1', fileId: 'file1' },
    [
      ['files', 'flat', 'mine'],
      ['files', 'folder', 'f1'],
      ['file-versions', 'file1'],
    ],
  ],
  [
    'uploadFolder',
    { scope: 'mine', folderId: 'f1' },
    [
      ['files', 'flat', 'mine'],
      ['files', 'folder', 'f1'],
    ],
  ],
  [
    'uploadOnClientProjectPage',
    { projectId: 'p1', projectFolderId: 'f1' },
    [
      ['files', 'client-uploads', 'mine', 'p1'],
      ['files', 'folder', 'f1'],
    ],
  ],
  [
    'uploadOnClientProjectPage',
    { projectId: 'p1', projectFolderId: 'f1', fileId: 'file1' },
    [
      ['files', 'client-uploads', 'mine', 'p1'],
      ['files', 'folder', 'f1'],
      ['file-versions', 'file1'],
    ],
  ],
  ['uploadOnMyUploads', {}, [['files', 'client-uploads', 'mine']]],
  [
    'uploadOnMyUploads',
    { projectTopFolder: { projectId: 'p1', folderId: 'f1' }, fileId: 'file1' },
    [
      ['files', 'client-uploads', 'mine'],
      ['files', 'client-uploads', 'mine', 'p1'],
      ['files', 'folder', 'f1'],
      ['file-versions', 'file1'],
    ],
  ],
  ['deleteOwnUpload', { projectId: 'p1' }, [['files', 'client-uploads', 'mine', 'p1']]],
  ['deleteOwnUpload', {}, [['files', 'client-uploads', 'mine']]],
  ['renameClientUpload', undefined, [['files']]],

  [
    'shareVersion',
    { fileId: 'file1' },
    [
      ['file-versions', 'file1'],
      ['files', 'folder'],
      ['files', 'flat', 'all'],
    ],
  ],
  [
    'shareVersions',
    { fileIds: ['file1', 'file2'] },
    [
      ['files', 'folder'],
      ['files', 'flat', 'all'],
      ['file-versions', 'file1'],
      ['file-versions', 'file2'],
    ],
  ],
  [
    'archiveVersion',
    { fileId: 'file1', folderId: 'f1' },
    [
      ['file-versions', 'file1'],
      ['files', 'folder', 'f1'],
      ['files', 'flat', 'all'],
    ],
  ],
  ...(['withdrawVersion', 'approveVersion', 'requestChanges'] as const).map((action): Row => [
    action,
    { fileId: 'file1', folderId: 'f1' },
    [
      ['file-versions', 'file1'],
      ['files', 'folder', 'f1'],
      ['files', 'flat', 'all'],
      ['files', 'flat', 'mine'],
    ],
  ]),

  ...(
    [
      'postComment',
      'replyToComment',
      'pinComment',
      'editComment',
      'deleteComment',
      'resolveThread',
      'reopenThread',
    ] as const
  ).map((action): Row => [action, { versionId: 'v1' }, [['comments', 'v1']]]),
  ['markThreadRead', undefined, []],

  ...(['startPreflight', 'retryPreflight', 'resolveFinding', 'unresolveFinding'] as const).map((action): Row => [
    action,
    { versionId: 'v1' },
    [['preflight', 'v1']],
  ]),

  ['saveOrganization', { slugChanged: false }, [['my-organization']]],
  // A changed slug leaves the page for the new address instead.
  ['saveOrganization', { slugChanged: true }, []],
  ['requestMoreStorage', undefined, []],
  ['saveBranding', undefined, [['organization-branding']]],
  ['uploadLogo', undefined, [['organization-branding']]],
  ['removeLogo', undefined, [['organization-branding']]],
  ['addCustomDomain', undefined, [['custom-domain']]],
  ['recheckCustomDomain', undefined, [['custom-domain']]],
  ['removeCustomDomain', undefined, [['custom-domain']]],

  ['createOrganization', undefined, [['organizations']]],
  ['sendOwnerInvitationFromList', undefined, [['organizations']]],
  ...(['updateOrganization', 'changeOrganizationOwner', 'sendAdminInvitation', 'changeStorageLimit'] as const).map(
    (action): Row => [action, { organizationId: 'o1' }, [['organization', 'o1'], ['organizations']]],
  ),
  ['deleteOrganization', undefined, [['organizations']]],
];

describe('the keys each action refreshes', () => {
  it.each(rows)('%s %j', (action, input, keys) => {
    const refresh = keysToRefresh as (action: ServerAction, input?: object) => readonly unknown[];
    expect(refresh(action, input)).toEqual(keys);
  });

  it('has a checked row for every action of the table', () => {
    const checked = new Set(rows.map(([action]) => action));
    expect(Object.keys(refreshRules).filter((action) => !checked.has(action as ServerAction))).toEqual([]);
  });
});
