import { describe, expect, it } from 'vitest';
import type { FileVersion } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { activeVersions, shownVersion, versionPermissions } from './version-rules';

const version = (id: string, versionNumber: number, fields: Partial<FileVersion> = {}): FileVersion => ({
  id,
  versionNumber,
  name: 'brief.pdf',
  mimeType: 'application/pdf',
  sizeBytes: 1000,
  archivedAt: null,
  shareStatus: 'draft',
  reviewDecision: null,
  uploadedBy: 'u-admin',
  uploaderRole: 'admin',
  ...fields,
});

const v1Archived = version('v1', 1, { archivedAt: '2026-12-01T00:00:00Z' });
const v2 = version('v2', 2);
const v3 = version('v3', 3);

describe('the shown version', () => {
  it.each([
    ['no choice shows the latest active version', [v1Archived, v2, v3], null, 'v3'],
    ['a chosen active version is shown', [v1Archived, v2, v3], 'v2', 'v2'],
    ['an archived chosen version falls back to the latest', [v1Archived, v2, v3], 'v1', 'v3'],
    ['an unknown choice falls back to the latest', [v2, v3], 'gone', 'v3'],
    ['the highest number wins whatever the order', [v3, v2], null, 'v3'],
    ['after the latest is archived the one before shows', [v1Archived, v2, { ...v3, archivedAt: 'x' }], null, 'v2'],
  ])('%s', (_, versions, chosen, expected) => {
    expect(shownVersion(versions, chosen)?.id).toBe(expected);
  });

  it('has none when every version is archived', () => {
    expect(shownVersion([v1Archived], null)).toBeNull();
  });

  it('lists active versions in the server order', () => {
    expect(activeVersions([v3, v1Archived, v2]).map((entry) => entry.id)).toEqual(['v3', 'v2']);
  });
});

const admin: Membership = {
  role: 'admin',
  userId: 'u-admin',
  clientId: null,
  permissions: { comment: true, download: false, upload: true },
};
const client: Membership = {
  role: 'client',
  userId: 'u-client',
  clientId: 'c1',
  permissions: { comment: true, download: false, upload: true },
};
const member: Membership = { ...client, role: 'member', userId: 'u-member', clientId: null };
const clientWithDownload: Membership = { ...client, permissions: { ...client.permissions, download: true } };

describe('who may do what with a version', () => {
  const inReview = version('r', 1, { shareStatus: 'shared_for_review' });
  const approved = version('a', 1, { shareStatus: 'shared_for_review', reviewDecision: 'approved' });
  const delivered = version('s', 1, { shareStatus: 'shared' });
  const draft = version('d', 1);
  const clientUpload = version('c', 1, { shareStatus: null, uploaderRole: 'client', uploadedBy: 'u-client' });

  it.each([
    // viewer, version, download, archive, share, withdraw, decide
    ['admin, draft', admin, draft, true, true, true, false, false],
    ['admin, in review', admin, inReview, true, true, true, true, false],
    ['admin, approved', admin, approved, true, true, true, false, false],
    ['admin, delivered', admin, delivered, true, true, true, true, false],
    ['admin, client upload', admin, clientUpload, true, true, false, false, false],
    ['client, in review', client, inReview, false, false, false, false, true],
    ['client, approved', client, approved, false, false, false, false, false],
    ['client, delivered', client, delivered, false, false, false, false, false],
    ['client with download, own upload', clientWithDownload, clientUpload, true, true, false, false, false],
    ['agency member, in review', member, inReview, false, false, false, false, true],
  ] as const)('%s', (_, viewer, shown, download, archive, share, withdraw, decide) => {
    expect(versionPermissions(viewer, shown)).toEqual({ download, archive, share, withdraw, decide });
  });
});
