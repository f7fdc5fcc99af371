import { useQuery } from '@tanstack/react-query';
import { portalQueries } from '@/api/portal-queries';
import type { Member } from '@/api/records/membership';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { EmptyState } from '@/shared/empty-state';
import { InvitationDialog } from '@/shared/invitation-dialog';
import { MemberTable, teamListState } from '@/shared/member-table';
import { usePortalMembership } from '@/shared/portal-membership';

const en = { empty: 'No team members yet', emptyText: 'Invite someone from your organization to get started.' };
const nl = { empty: 'Nog geen teamleden', emptyText: 'Nodig iemand van je organisatie uit om te beginnen.' };

/** The organisation's own people (never client users); only admins manage them, never an admin row. */
export function OrganizationTeamTab() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const { locale } = useLocale();
  const members = useQuery(portalQueries(locale).organizationMembers());
  const team = teamListState({
    data: members.data?.filter((member) => member.role !== 'client'),
    isError: members.isError,
  });
  const isAdmin = membership.role === 'admin';
  const isReadOnly = (member: Member) => !isAdmin || member.role === 'admin';

  return (
    <div className="grid justify-items-start gap-4">
      <div className="w-full">
        <MemberTable members={team} isReadOnly={isReadOnly} empty={<EmptyState title={t.empty} text={t.emptyText} />} />
      </div>
      {isAdmin && <InvitationDialog target={{ role: 'member' }} />}
    </div>
  );
}
