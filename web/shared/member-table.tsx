import type { ReactNode } from 'react';
import type { Member } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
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
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>{t.member}</TableHead>
          <TableHead>{t.permissions}</TableHead>
          <TableHead>{t.status}</TableHead>
          <TableHead>
            <span className="sr-only">{t.actions}</span>
          </TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {members !== 'loading'
          ? members.map((member) => <MemberRow key={member.id} member={member} readOnly={isReadOnly(member)} />)
          : [0, 1, 2].map((row) => (
              <TableRow key={row} className="border-b-0">
                <TableCell colSpan={4} className="py-2">
                  <Skeleton className="h-10 w-full" />
                </TableCell>
              </TableRow>
            ))}
      </TableBody>
    </Table>
  );
}
