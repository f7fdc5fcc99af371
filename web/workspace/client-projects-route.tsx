import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { useOutletContext, useSearchParams } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Client } from '@/api/records/clients';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { EmptyState } from '@/shared/empty-state';
import { InvitationDialog } from '@/shared/invitation-dialog';
import { MemberTable, teamListState } from '@/shared/member-table';
import { Skeleton } from '@/ui/skeleton';
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@/ui/tabs';
import type { ClientPageContext } from './client-detail-layout';
import { ProjectCard } from './project-card';
import { NewProjectDialog } from './project-dialogs';
import { activeByLatestActivity } from './project-lists';

const en = {
  projects: 'Projects',
  team: 'Team',
  noProjects: 'No Projects yet',
  noProjectsText: 'Create a Project to get started.',
  noMembers: 'No team members yet',
  noMembersText: 'Invite someone from {clientName} to get started.',
};
const nl = {
  projects: 'Projecten',
  team: 'Team',
  noProjects: 'Nog geen projecten',
  noProjectsText: 'Maak een project aan om te beginnen.',
  noMembers: 'Nog geen teamleden',
  noMembersText: 'Nodig iemand van {clientName} uit om te beginnen.',
};

type Tab = 'projects' | 'team';

function ClientProjectGrid({ client }: { client: Client }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).clientProjects(client.id));
  if (projects.isPending) {
    return (
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {[0, 1, 2].map((card) => (
          <Skeleton key={card} className="h-24" />
        ))}
      </div>
    );
  }
  const shown = activeByLatestActivity(projects.data ?? []);
  if (shown.length === 0) return projects.data ? <EmptyState title={t.noProjects} text={t.noProjectsText} /> : null;
  return (
    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
      {shown.map((project) => (
        <ProjectCard key={project.id} project={project} />
      ))}
    </div>
  );
}

function ClientTeam({ client }: { client: Client }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const members = useQuery(portalQueries(locale).clientMembers(client.id));
  return (
    <MemberTable
      members={teamListState(members)}
      isReadOnly={() => false}
      empty={<EmptyState title={t.noMembers} text={formatMessage(t.noMembersText, { clientName: client.name })} />}
    />
  );
}

/** A client's projects and team in two tabs; `tab=team` in the query opens on the team. */
export function ClientProjects({ client }: { client: Client }) {
  const t = useT(en, nl);
  const [searchParams] = useSearchParams();
  const [tab, setTab] = useState<Tab>(searchParams.get('tab') === 'team' ? 'team' : 'projects');
  return (
    <Tabs value={tab} onValueChange={(value) => setTab(value as Tab)} className="grid gap-4">
      <div className="flex items-center justify-between gap-4">
        <TabsList>
          <TabsTrigger value="projects">{t.projects}</TabsTrigger>
          <TabsTrigger value="team">{t.team}</TabsTrigger>
        </TabsList>
        {tab === 'projects' ? (
          <NewProjectDialog clientId={client.id} />
        ) : (
          <InvitationDialog target={{ role: 'client', clientId: client.id }} />
        )}
      </div>
      <TabsContent value="projects">
        <ClientProjectGrid client={client} />
      </TabsContent>
      <TabsContent value="team">
        <ClientTeam client={client} />
      </TabsContent>
    </Tabs>
  );
}

/** The index child of a client's page. */
export function ClientProjectsRoute() {
  const { client } = useOutletContext<ClientPageContext>();
  return <ClientProjects client={client} />;
}
