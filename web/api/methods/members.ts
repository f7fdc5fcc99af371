import type { NotRead } from '@/api/api-error';
import { apiPath } from '@/api/paths';
import type { ClientMember, Invitation, Member, MemberPermissions } from '@/api/records/membership';
import type { Requester } from '@/api/request';

/** Team members, client users and invitations (addressed by the id of the row they show as). */
export function memberMethods(request: Requester) {
  return {
    inviteMember(invitation: Invitation) {
      const { email, name, permissions, role } = invitation;
      const clientId = invitation.role === 'client' ? invitation.clientId : undefined;
      return request.json<NotRead>('/api/portal/invitations', {
        method: 'POST',
        body: { email, name, permissions, role, clientId },
      });
    },
    /** Everyone of the organisation, client users included. */
    listMembers() {
      return request.json<Member[]>('/api/portal/members');
    },
    listClientMembers(clientId: string) {
      return request.json<ClientMember[]>(apiPath`/api/portal/clients/${clientId}/members`);
    },
    removeMember(memberId: string) {
      return request.json<NotRead>(apiPath`/api/portal/members/${memberId}`, {
        method: 'DELETE',
      });
    },
    updateMemberPermissions(memberId: string, permissions: MemberPermissions) {
      const { comment, download, upload } = permissions;
      return request.json<NotRead>(apiPath`/api/portal/members/${memberId}/permissions`, {
        method: 'PATCH',
        body: { permissions: { comment, download, upload } },
      });
    },
    cancelInvitation(memberId: string) {
      return request.json<NotRead>(apiPath`/api/portal/members/${memberId}/cancel-invitation`, {
        method: 'POST',
      });
    },
    resendInvite(memberId: string) {
      return request.json<NotRead>(apiPath`/api/portal/members/${memberId}/resend-invite`, {
        method: 'POST',
      });
    },
  };
}
