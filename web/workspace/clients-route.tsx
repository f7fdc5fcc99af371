import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { Link, Navigate, useNavigate } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { ClientTeamMember } from '@/api/records/clients';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { EmptyState } from '@/shared/empty-state';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { UserAvatar } from '@/shared/user-avatar';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import { ClientActionsMenu } from './client-actions-menu';
import { NewClientDialog } from './new-client-dialog';
import { StarToggle } from './star-toggle';

const en = {
  clients: 'Clients',
  client: 'Client',
  team: 'Team',
  actions: 'Actions',
  emptyTitle: 'No clients yet',
  emptyText: 'Get started by adding your first client.',
};
const nl = {
  clients: 'Klanten',
  client: 'Klant',
  team: 'Team',
  actions: 'Acties',
  emptyTitle: 'Nog geen klanten',
  emptyText: 'Begin door je eerste klant toe te voegen.',
};

const TEAM_AVATARS = 4;

export function TeamAvatars({ members }: { members: readonly ClientTeamMember[] }) {
  if (members.length === 0) return <span className="text-muted-foreground">—</span>;
  const others = members.length - TEAM_AVATARS;
  return (
    <div className="flex items-center -space-x-2">
      {members.slice(0, TEAM_AVATARS).map((member) => (
        <span key={member.id} title={member.name || member.email}>
          <UserAvatar name={member.name} email={member.email} />
        </span>
      ))}
      {others > 0 && <span className="pl-3 text-sm text-muted-foreground">+{others}</span>}
    </div>
  );
}

/** The organisation's clients with their teams, for admins; everyone else goes to their files. */
export function ClientsRoute() {
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return <ClientList />;
}

function ClientList() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const navigate = useNavigate();
  const clients = useQuery(portalQueries(locale).clients());
  const breadcrumb = useMemo(() => <PortalBreadcrumb crumbs={[{ label: t.clients }]} alwaysShow />, [t.clients]);
  useAppTopBar({ start: breadcrumb });

  const heads = (
    <TableHeader>
      <TableRow>
        <TableHead>{t.client}</TableHead>
        <TableHead>{t.team}</TableHead>
        <TableHead>
          <span className="sr-only">{t.actions}</span>
        </TableHead>
      </TableRow>
    </TableHeader>
  );

  let body;
  if (clients.isPending) {
    body = (
      <Table>
        {heads}
        <TableBody>
          {[0, 1, 2].map((row) => (
            <TableRow key={row} className="border-b-0">
              <TableCell colSpan={3} className="py-2">
                <Skeleton className="h-10 w-full" />
              </TableCell>
            </TableRow>
          ))}
        </TableBody>
      </Table>
    );
  } else if (!clients.data || clients.data.length === 0) {
    body = clients.data ? <EmptyState title={t.emptyTitle} text={t.emptyText} action={<NewClientDialog />} /> : null;
  } else {
    body = (
      <div className="grid justify-items-start gap-4">
        <Table>
          {heads}
          <TableBody>
            {clients.data.map(({ client, teamMembers }) => (
              <TableRow
                key={client.id}
                className="cursor-pointer border-b hover:bg-muted/50"
                data-testid="client-row"
                onClick={() => void navigate(`/clients/${client.id}`)}
              >
                <TableCell>
                  <div className="flex items-center gap-2">
                    <StarToggle clientId={client.id} starred={client.starred} />
                    <Link
                      to={`/clients/${client.id}`}
                      className="font-medium hover:underline"
                      onClick={(event) => event.stopPropagation()}
                    >
                      {client.name}
                    </Link>
                  </div>
                </TableCell>
                <TableCell>
                  <TeamAvatars members={teamMembers} />
                </TableCell>
                <TableCell className="text-right" onClick={(event) => event.stopPropagation()}>
                  <ClientActionsMenu client={client} />
                </TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
        <NewClientDialog />
      </div>
    );
  }

  return body;
}
