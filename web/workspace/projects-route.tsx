import { useQuery } from '@tanstack/react-query';
import { FolderIcon } from 'lucide-react';
import { useMemo, type ReactNode } from 'react';
import { Link } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Membership } from '@/api/records/membership';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { EmptyState } from '@/shared/empty-state';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import { activeByName } from './project-lists';

const en = {
  projects: 'Projects',
  name: 'Name',
  client: 'Client',
  empty: 'No projects yet',
  adminEmptyText: 'Projects you create for a Client will show up here.',
  clientEmptyText: 'Projects your studio creates for you will show up here.',
  teamTitle: "Your clients' projects are in the files",
  teamText: 'Open All files to find the projects you work on.',
  openFiles: 'Open all files',
};
const nl = {
  projects: 'Projecten',
  name: 'Naam',
  client: 'Klant',
  empty: 'Nog geen projecten',
  adminEmptyText: 'Projecten die je voor een klant aanmaakt, verschijnen hier.',
  clientEmptyText: 'Projecten die je studio voor je aanmaakt, verschijnen hier.',
  teamTitle: 'De projecten van je klanten staan bij de bestanden',
  teamText: 'Open Alle bestanden om de projecten te vinden waaraan je werkt.',
  openFiles: 'Alle bestanden openen',
};

interface Row {
  id: string;
  to: string;
  cells: ReactNode[];
}

function ProjectTable({ heads, rows }: { heads: string[]; rows: Row[] | undefined }) {
  return (
    <Table>
      <TableHeader>
        <TableRow>
          {heads.map((head) => (
            <TableHead key={head}>{head}</TableHead>
          ))}
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows
          ? rows.map((row) => (
              <TableRow key={row.id} data-testid="project-row">
                {row.cells.map((cell, index) => (
                  <TableCell key={index}>{cell}</TableCell>
                ))}
              </TableRow>
            ))
          : [0, 1, 2].map((row) => (
              <TableRow key={row} className="border-b-0">
                <TableCell colSpan={heads.length} className="py-2">
                  <Skeleton className="h-8 w-full" />
                </TableCell>
              </TableRow>
            ))}
      </TableBody>
    </Table>
  );
}

function NameLink({ to, name }: { to: string; name: string }) {
  return (
    <Link to={to} className="flex items-center gap-2 font-medium hover:underline">
      <FolderIcon aria-hidden="true" className="size-4 text-muted-foreground" />
      {name}
    </Link>
  );
}

function AdminProjects() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).activeProjects());
  if (projects.data?.length === 0) return <EmptyState title={t.empty} text={t.adminEmptyText} />;
  const rows = projects.data?.map((project) => {
    const to = `/clients/${project.clientId}/projects/${project.id}`;
    return {
      id: project.id,
      to,
      cells: [<NameLink key="name" to={to} name={project.name} />, project.clientName ?? ''],
    };
  });
  return <ProjectTable heads={[t.name, t.client]} rows={projects.isError ? [] : rows} />;
}

function ClientUserProjects({ clientId }: { clientId: string }) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).clientProjects(clientId));
  const shown = projects.data ? activeByName(projects.data, locale) : undefined;
  if (shown?.length === 0) return <EmptyState title={t.empty} text={t.clientEmptyText} />;
  const rows = shown?.map((project) => {
    const to = `/projects/${project.id}`;
    return { id: project.id, to, cells: [<NameLink key="name" to={to} name={project.name} />] };
  });
  return <ProjectTable heads={[t.name]} rows={projects.isError ? [] : rows} />;
}

export function ProjectsList({ membership }: { membership: Membership }) {
  const t = useT(en, nl);
  if (membership.role === 'admin') return <AdminProjects />;
  if (membership.clientId) return <ClientUserProjects clientId={membership.clientId} />;
  // Team members belong to no client; they reach projects through their clients' files.
  return (
    <EmptyState
      title={t.teamTitle}
      text={t.teamText}
      action={
        <Link to="/files" className="text-sm font-medium underline-offset-4 hover:underline">
          {t.openFiles}
        </Link>
      }
    />
  );
}

/** The projects page: every active project for admins, the own client's projects for others. */
export function ProjectsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const breadcrumb = useMemo(() => <PortalBreadcrumb crumbs={[{ label: t.projects }]} alwaysShow />, [t.projects]);
  useAppTopBar({ start: breadcrumb });
  return <ProjectsList membership={membership} />;
}
