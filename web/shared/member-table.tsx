import type { ReactNode } from 'react';
import type { Member } from '../api/records/membership';
import { useT } from '../foundation/base/use-t';
import { Skeleton } from '../ui/skeleton';
import { MemberRow } from './member-row';

const en = { member: 'Member', permissions: 'Permissions', status: 'Status', actions: 'Actions' };
const nl = { member: 'Teamlid', permissions: 'Rechten', status: 'Status', actions: 'Acties' };

/** A team as a table of member rows; placeholder rows while `members` is undefined. */
export function MemberTable({
  members,
  isReadOnly,
  empty,
}: {
  members: readonly Member[] | undefined;
  isReadOnly: (member: Member) => boolean;
  empty: ReactNode;
}) {
  const t = useT(en, nl);
  if (members && members.length === 0) return <>{empty}</>;
  return (
    <table className="w-full text-left">
      <thead className="border-b text-xs text-muted-foreground uppercase">
        <tr>
          <th className="py-2 pr-4 font-medium">{t.member}</th>
          <th className="py-2 pr-4 font-medium">{t.permissions}</th>
          <th className="py-2 pr-4 font-medium">{t.status}</th>
          <th className="py-2">
            <span className="sr-only">{t.actions}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {members
          ? members.map((member) => <MemberRow key={member.id} member={member} readOnly={isReadOnly(member)} />)
          : [0, 1, 2].map((row) => (
              <tr key={row}>
                <td colSpan={4} className="py-2">
                  <Skeleton className="h-10 w-full" />
                </td>
              </tr>
            ))}
      </tbody>
    </table>
  );
}
