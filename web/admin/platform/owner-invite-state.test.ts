import { describe, expect, it } from 'vitest';
import { ownerStateOf } from './owner-invite-state';

describe('owner invitation states', () => {
  it.each([
    { status: 'not_sent', label: 'Not invited', action: 'Send invitation' },
    { status: 'sent', label: 'Invite sent', action: 'Resend invitation' },
    { status: 'legacy_sent', label: 'Invite sent', action: 'Resend invitation' },
    { status: 'activated', label: 'Active', action: null },
    { status: 'expired', label: '—', action: null },
    { status: 'toString', label: '—', action: null },
    { status: '', label: '—', action: null },
  ])('$status reads "$label" and offers $action', ({ status, label, action }) => {
    expect(ownerStateOf(status)).toEqual({ label, action });
  });
});
