import type { MemberPermissions } from '@/api/records/membership';

/** How the organisation's own team members are given permissions: one of three fixed levels. */
export type AccessTier = 'viewer' | 'commenter' | 'contributor';

export const ACCESS_TIERS: readonly AccessTier[] = ['viewer', 'commenter', 'contributor'];

const TIER_PERMISSIONS: Record<AccessTier, MemberPermissions> = {
  viewer: { comment: false, download: true, upload: false },
  commenter: { comment: true, download: true, upload: false },
  contributor: { comment: true, download: true, upload: true },
};

/** The tier a stored value reads as; values that match no tier read as the highest they reach. */
export function accessTierOf(permissions: MemberPermissions): AccessTier {
  if (permissions.upload) return 'contributor';
  if (permissions.comment) return 'commenter';
  return 'viewer';
}

export function tierPermissions(tier: AccessTier): MemberPermissions {
  return { ...TIER_PERMISSIONS[tier] };
}
