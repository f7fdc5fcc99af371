import type { OwnerInviteStatus } from '@/api/records/platform';

export type OwnerInvitationAction = 'Send invitation' | 'Resend invitation';

export interface OwnerState {
  label: string;
  /** What the invitation button says; null when there is nothing to send. */
  action: OwnerInvitationAction | null;
}

const OWNER_STATES: Record<string, OwnerState> = {
  not_sent: { label: 'Not invited', action: 'Send invitation' },
  sent: { label: 'Invite sent', action: 'Resend invitation' },
  legacy_sent: { label: 'Invite sent', action: 'Resend invitation' },
  activated: { label: 'Active', action: null },
};

const UNKNOWN_STATE: OwnerState = { label: '—', action: null };

/** How an owner's invitation state reads and what can be done about it; unknown states offer nothing. */
export function ownerStateOf(status: OwnerInviteStatus): OwnerState {
  return Object.hasOwn(OWNER_STATES, status) ? OWNER_STATES[status]! : UNKNOWN_STATE;
}
