import { useQuery } from '@tanstack/react-query';
import { Link, useLocation } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import type { Project } from '@/api/records/projects';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { activeByLatestActivity, SIDEBAR_PROJECT_LIMIT } from './project-lists';
import { sidebarLinkClass } from './sidebar-client-list';

const en = { projects: 'Projects', viewAll: 'View all ({count})' };
const nl = { projects: 'Projecten', viewAll: 'Alle bekijken ({count})' };

function ProjectLinks({
  projects,
  linkOf,
  titleOf,
}: {
  projects: readonly Project[];
  linkOf: (project: Project) => string;
  titleOf?: (project: Project) => string;
}) {
  const t = useT(en, nl);
  const { pathname } = useLocation();
  return (
    <section className="grid gap-1" aria-label={t.projects} data-testid="sidebar-projects">
      <h2 className="px-2 text-xs font-medium text-muted-foreground uppercase">
        <Link to="/projects" className="hover:text-foreground">
          {t.projects}
        </Link>
      </h2>
      <ul className="grid gap-0.5">
        {projects.slice(0, SIDEBAR_PROJECT_LIMIT).map((project) => {
          const to = linkOf(project);
          const current = pathname === to;
          return (
            <li key={project.id}>
              <Link
                to={to}
                title={titleOf?.(project)}
                aria-current={current ? 'page' : undefined}
                className={sidebarLinkClass(current)}
              >
                <span className="truncate">{project.name}</span>
              </Link>
            </li>
          );
        })}
      </ul>
      {projects.length > SIDEBAR_PROJECT_LIMIT && (
        <Link to="/projects" className={sidebarLinkClass(false)}>
          {formatMessage(t.viewAll, { count: projects.length })}
        </Link>
      )}
    </section>
  );
}

/** The admins' active projects across clients, in the server's order. */
export function SidebarActiveProjects() {
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).activeProjects());
  return (
    <ProjectLinks
      projects={projects.data ?? []}
      linkOf={(project) => `/clients/${project.clientId}/projects/${project.id}`}
      titleOf={(project) => `${project.name} — ${project.clientName ?? ''}`}
    />
  );
}

/** A client user's own client's projects, latest activity first. */
export function SidebarClientProjects({ clientId }: { clientId: string }) {
  const { locale } = useLocale();
  const projects = useQuery(portalQueries(locale).clientProjects(clientId));
  return (
    <ProjectLinks
      projects={activeByLatestActivity(projects.data ?? [])}
      linkOf={(project) => `/projects/${project.id}`}
    />
  );
}
