import type { ReviewDecision, ShareIntent, ShareStatus, UploaderRole } from '@/api/records/sharing';
import type { Locale } from '@/foundation/base/locale';
import type { BadgeTone } from '@/ui/badge';

/** What a version's sharing shows as: its share state, or the client's decision on a review. */
export type DisplayShareStatus = ShareStatus | ReviewDecision;

/** The two fields the server sends about a version's sharing. */
export interface VersionSharing {
  shareStatus: ShareStatus | null;
  reviewDecision: ReviewDecision | null;
}

export interface ShareStatusLabel {
  label: string;
  tone: BadgeTone;
}

const LABELS: Record<Locale, Record<DisplayShareStatus, string>> = {
  en: {
    draft: 'Draft',
    shared_for_review: 'In review',
    approved: 'Approved',
    changes_requested: 'Changes requested',
    shared: 'Shared',
  },
  nl: {
    draft: 'Concept',
    shared_for_review: 'In review',
    approved: 'Goedgekeurd',
    changes_requested: 'Wijzigingen gevraagd',
    shared: 'Gedeeld',
  },
};

const TONES: Record<DisplayShareStatus, BadgeTone> = {
  draft: 'gray',
  shared_for_review: 'amber',
  approved: 'green',
  changes_requested: 'red',
  shared: 'blue',
};

/** A version shared for review shows the client's decision once there is one. */
export function displayShareStatus(
  shareStatus: ShareStatus,
  reviewDecision: ReviewDecision | null,
): DisplayShareStatus {
  if (shareStatus === 'draft' || shareStatus === 'shared') return shareStatus;
  return reviewDecision ?? 'shared_for_review';
}

/** The label and pill tone of a display status. */
export function shareStatusLabel(status: DisplayShareStatus, locale: Locale): ShareStatusLabel {
  return { label: LABELS[locale][status], tone: TONES[status] };
}

export interface ShareBadgeInput extends VersionSharing {
  /** Which side uploaded the version. */
  uploaderRole: UploaderRole;
  /** The viewer is on the agency side. */
  isAdmin: boolean;
}

/**
 * The badge a version shows, or null: client uploads have none, and a client does not see that
 * a final file was shared with them.
 */
export function shareBadge(input: ShareBadgeInput, locale: Locale): ShareStatusLabel | null {
  if (input.shareStatus === null || input.uploaderRole === 'client') return null;
  const status = displayShareStatus(input.shareStatus, input.reviewDecision);
  if (status === 'shared' && !input.isAdmin) return null;
  return shareStatusLabel(status, locale);
}

/** Only the agency withdraws, and only while the client has not decided. */
export function canWithdraw({ shareStatus, reviewDecision, isAdmin }: VersionSharing & { isAdmin: boolean }): boolean {
  if (!isAdmin) return false;
  return shareStatus === 'shared' || (shareStatus === 'shared_for_review' && reviewDecision === null);
}

/** A file-list row offers sharing to those who manage the list, for a current version that has sharing. */
export function canShare({
  managesList,
  currentVersionId,
  shareStatus,
}: {
  managesList: boolean;
  currentVersionId: string | null;
  shareStatus: ShareStatus | null;
}): boolean {
  return managesList && currentVersionId !== null && shareStatus !== null;
}

/** Sharing with this intent would only notify the client again: they can already see the version. */
export function isReshare(intent: ShareIntent, { shareStatus, reviewDecision }: VersionSharing): boolean {
  if (intent === 'review') return shareStatus === 'shared_for_review' && reviewDecision === null;
  return shareStatus === 'shared';
}
