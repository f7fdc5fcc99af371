import type { PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import { canShare, canWithdraw } from '@/shared/sharing/share-status';

/** Who looks at the list and what the route allows. */
export interface BrowserViewer {
  membership: Membership;
  /** The viewer manages this tree (and counts as the agency side). */
  canManage: boolean;
  flat: boolean;
  /** The route's say on adding versions, per file. */
  addVersion: (file: PortalFile) => boolean;
}

export interface FileCapabilities {
  owner: boolean;
  rename: boolean;
  move: boolean;
  archive: boolean;
  share: boolean;
  withdraw: boolean;
  addVersion: boolean;
  download: boolean;
}

export const mayUpload = (membership: Membership) => membership.role === 'admin' || membership.permissions.upload;
export const mayDownload = (membership: Membership) => membership.role === 'admin' || membership.permissions.download;

/** What the viewer may do with one file row. */
export function fileCapabilities(file: PortalFile, viewer: BrowserViewer): FileCapabilities {
  const { membership, canManage } = viewer;
  const hasVersion = file.currentVersionId !== null;
  const owner = canManage || file.createdBy === membership.userId;
  const otherSide = canManage ? file.uploadedByRole === 'client' : file.uploadedByRole !== 'client';
  return {
    owner,
    rename: owner,
    move: owner,
    archive: owner,
    share: canShare({ managesList: canManage, currentVersionId: file.currentVersionId, shareStatus: file.shareStatus }),
    withdraw:
      hasVersion &&
      canWithdraw({ shareStatus: file.shareStatus, reviewDecision: file.reviewDecision, isAdmin: canManage }),
    addVersion: mayUpload(membership) && !otherSide && viewer.addVersion(file),
    download: mayDownload(membership) && hasVersion,
  };
}
