import type { FileVersion } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { canWithdraw } from '@/shared/sharing/share-status';

/** Versions that are not archived, in the server's order. */
export function activeVersions(versions: readonly FileVersion[]): FileVersion[] {
  return versions.filter((version) => !version.archivedAt);
}

/** The latest active version: the highest version number. */
export function latestVersion(versions: readonly FileVersion[]): FileVersion | null {
  return activeVersions(versions).reduce<FileVersion | null>(
    (latest, version) => (latest === null || version.versionNumber > latest.versionNumber ? version : latest),
    null,
  );
}

/** The chosen version while it is active, else the latest; null when no version is active. */
export function shownVersion(versions: readonly FileVersion[], chosenId: string | null): FileVersion | null {
  const chosen = chosenId ? activeVersions(versions).find((version) => version.id === chosenId) : undefined;
  return chosen ?? latestVersion(versions);
}

type VersionState = Pick<FileVersion, 'shareStatus' | 'reviewDecision' | 'uploadedBy' | 'uploaderRole'>;

/** Shared for review and still waiting for the client's decision. */
export function awaitsDecision(version: VersionState): boolean {
  return version.shareStatus === 'shared_for_review' && version.reviewDecision === null;
}

/** What the viewer may do with a version on the file page. */
export interface VersionPermissions {
  download: boolean;
  archive: boolean;
  share: boolean;
  withdraw: boolean;
  decide: boolean;
}

export function versionPermissions(membership: Membership, version: VersionState): VersionPermissions {
  const admin = membership.role === 'admin';
  return {
    download: admin || membership.permissions.download,
    archive: admin || version.uploadedBy === membership.userId,
    share: admin && version.uploaderRole !== 'client',
    withdraw: canWithdraw({ ...version, isAdmin: admin }),
    decide: !admin && awaitsDecision(version),
  };
}
