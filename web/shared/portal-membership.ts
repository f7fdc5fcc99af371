import { useOutletContext } from 'react-router';
import type { Membership } from '@/api/records/membership';
import type { FileListScope } from '@/api/refresh-rules';

/** Organisation staff: administrators and team members, as opposed to client users. */
export function isOrganizationStaff(membership: Membership): boolean {
  return membership.role === 'admin' || membership.role === 'member';
}

/** Which flat list of files a member sees: a client user their own, the organisation's people all. */
export function fileListScopeOf(membership: Membership): FileListScope {
  return membership.role === 'client' ? 'mine' : 'all';
}

/** The signed-in user's membership, handed down to every portal screen as the route context. */
export function usePortalMembership(): Membership {
  const membership = useOutletContext<Membership | undefined>();
  if (!membership) throw new Error('usePortalMembership must be used inside the portal routes');
  return membership;
}
