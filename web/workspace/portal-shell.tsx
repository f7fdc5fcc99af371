import { useEffect, type ReactNode } from 'react';
import { useNavigate, useOutletContext } from 'react-router';
import type { Membership } from '../api/records/membership';

/** The signed-in user's membership, handed down by the portal's routes. */
export function useMembership(): Membership {
  const membership = useOutletContext<Membership | undefined>();
  if (!membership) throw new Error('useMembership must be used inside the portal routes');
  return membership;
}

/** Sends anyone whose role is not admin to /files, replacing the history entry. */
export function useAdminOnly(membership: Membership): boolean {
  const navigate = useNavigate();
  const allowed = membership.role === 'admin';
  useEffect(() => {
    if (!allowed) void navigate('/files', { replace: true });
  }, [allowed, navigate]);
  return allowed;
}

/** What a screen puts at the start and the end of the app top bar. */
export function TopBarContent({ start, end }: { start?: ReactNode; end?: ReactNode }) {
  return (
    <div className="mb-4 flex min-h-9 items-center justify-between gap-4" data-testid="top-bar-content">
      <div className="flex min-w-0 items-center gap-2">{start}</div>
      <div className="flex items-center gap-2">{end}</div>
    </div>
  );
}
