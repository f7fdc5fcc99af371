import type { ReactNode } from 'react';
import { useLocale } from '@/foundation/base/locale-provider';
import { Badge } from '@/ui/badge';
import { shareBadge, shareStatusLabel, type DisplayShareStatus, type ShareBadgeInput } from './share-status';

/** A display status as its small rounded pill in the status's tone. */
export function ShareStatusPill({ status }: { status: DisplayShareStatus }) {
  const { locale } = useLocale();
  const { label, tone } = shareStatusLabel(status, locale);
  return <Badge tone={tone}>{label}</Badge>;
}

/** The share badge of a version for this viewer; `fallback` (for example "—") where none is due. */
export function ShareBadge({ fallback = null, ...input }: ShareBadgeInput & { fallback?: ReactNode }) {
  const { locale } = useLocale();
  const badge = shareBadge(input, locale);
  if (!badge) return <>{fallback}</>;
  return <Badge tone={badge.tone}>{badge.label}</Badge>;
}
