import type { ShareStatus, ReviewDecision, UploaderRole } from '../../api/records/sharing';
import { useT } from '../../foundation/base/use-t';
import { Badge, type BadgeTone } from '../../ui/badge';

type DisplayStatus = ShareStatus | ReviewDecision;

const en = {
  draft: 'Draft',
  shared_for_review: 'In review',
  shared: 'Shared',
  approved: 'Approved',
  changes_requested: 'Changes requested',
};
const nl = {
  draft: 'Concept',
  shared_for_review: 'In review',
  shared: 'Gedeeld',
  approved: 'Goedgekeurd',
  changes_requested: 'Wijzigingen gevraagd',
};

const TONES: Record<DisplayStatus, BadgeTone> = {
  draft: 'gray',
  shared_for_review: 'amber',
  shared: 'blue',
  approved: 'green',
  changes_requested: 'red',
};

export interface ShareBadgeInput {
  shareStatus: ShareStatus | null;
  reviewDecision: ReviewDecision | null;
  uploadedByRole: UploaderRole;
}

/** What a version shows: nothing for client uploads, unshared files and, to clients, final files. */
export function displayStatusOf(file: ShareBadgeInput, agencySide: boolean): DisplayStatus | null {
  if (file.shareStatus === null || file.uploadedByRole === 'client') return null;
  const status: DisplayStatus =
    file.shareStatus === 'shared_for_review' ? (file.reviewDecision ?? 'shared_for_review') : file.shareStatus;
  return status === 'shared' && !agencySide ? null : status;
}

/** The share state pill, or the given fallback when none is due. */
export function ShareBadge({
  file,
  agencySide,
  fallback,
}: {
  file: ShareBadgeInput;
  agencySide: boolean;
  fallback: string;
}) {
  const t = useT(en, nl);
  const status = displayStatusOf(file, agencySide);
  if (status === null) return <span className="text-muted-foreground">{fallback}</span>;
  return <Badge tone={TONES[status]}>{t[status]}</Badge>;
}
