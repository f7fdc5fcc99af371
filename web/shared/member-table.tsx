import type { ReactNode } from 'react';
import type { Member } from '../api/records/membership';
import { useT } from '../foundation/base/use-t';
import { Skeleton } from '../ui/skeleton';
import { MemberRow } from './member-row';

const en = { member: 'Member', permissions: 'Permissions', status: 'Status', actions: 'Actions' };
const nl = { member: 'Teamlid', permissions: 'Rechten', status: 'Status', actions: 'Acties' };

/** What a team list shows: its people, placeholders while it loads, or nothing after a failed load. */
export type TeamListState = readonly Member[] | 'loading' | 'failed';

/**
 * The state of a team read: a failed load shows nothing rather than the empty team, since the
 * cache's error toast already says what went wrong.
 */
export function teamListState(read: { data?: readonly Member[] | undefined; isError: boolean }): TeamListState {
  return read.data ?? (read.isError ? 'failed' : 'loading');
}

/** A team as a table of member rows; placeholder rows while it loads. */
export function MemberTable({
  members,
  isReadOnly,
  empty,
}: {
  members: TeamListState;
  isReadOnly: (member: Member) => boolean;
  empty: ReactNode;
}) {
  const t = useT(en, nl);
  if (members === 'failed') return null;
  if (members !== 'loading' && members.length === 0) return <>{empty}</>;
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
        {members !== 'loading'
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
