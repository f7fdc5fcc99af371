import { FilesIcon, InboxIcon, UploadIcon } from 'lucide-react';
import { Suspense, useMemo } from 'react';
import { Outlet } from 'react-router';
import { cn } from '../../ui/cn';
import { useAppTopBarSearch, useAppTopBarUserMenu } from '../../shared/app-top-bar';
import { isDesktop } from '../base/desktop-bridge';
import { InPageTopBar } from '../../shared/in-page-top-bar';
import { PageSkeleton } from '../../ui/page-skeleton';
import { isOrganizationStaff, usePortalMembership } from '../../shared/portal-membership';
import { RailLink } from './rail-link';
import { SearchBox } from '../../workspace/search/search-box';
import { SidebarClientList } from '../../workspace/sidebar-client-list';
import { SidebarActiveProjects, SidebarClientProjects } from '../../workspace/sidebar-project-lists';
import { UserMenu } from './user-menu';
import { useT } from '../base/use-t';

const en = { files: 'Files', allFiles: 'All files', received: 'Received', uploads: 'Uploads', navigation: 'Portal' };
const nl = {
  files: 'Bestanden',
  allFiles: 'Alle bestanden',
  received: 'Ontvangen',
  uploads: 'Uploads',
  navigation: 'Portaal',
};

/** The organisation portal: the side rail by role, and the current screen beside it. */
export function PortalLayout() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const desktop = isDesktop();
  const staff = isOrganizationStaff(membership);
  const titleBarMenu = useMemo(
    () => (desktop ? <UserMenu form="icon" showOrganizationSettings={staff} /> : null),
    [desktop, staff],
  );
  useAppTopBarUserMenu(titleBarMenu);
  const titleBarSearch = useMemo(() => (desktop ? <SearchBox membership={membership} /> : null), [desktop, membership]);
  useAppTopBarSearch(titleBarSearch);

  return (
    <div className="flex h-full">
      <nav
        aria-label={t.navigation}
        className={cn(
          'flex w-64 shrink-0 flex-col gap-6 overflow-y-auto border-r p-3',
          desktop ? 'bg-white dark:bg-card' : 'bg-background',
        )}
      >
        {!desktop && <UserMenu form="full" showOrganizationSettings={staff} />}
        {!desktop && <SearchBox membership={membership} />}
        <section className="flex flex-col gap-1" aria-label={t.files}>
          <h2 className="px-2 text-xs font-semibold tracking-wide text-muted-foreground uppercase">{t.files}</h2>
          <RailLink to="/files">
            <FilesIcon aria-hidden="true" className="size-4" />
            {t.allFiles}
          </RailLink>
          {membership.role === 'admin' && (
            <RailLink to="/received">
              <InboxIcon aria-hidden="true" className="size-4" />
              {t.received}
            </RailLink>
          )}
          {membership.role !== 'admin' && membership.role !== 'member' && (
            <RailLink to="/files/mine">
              <UploadIcon aria-hidden="true" className="size-4" />
              {t.uploads}
            </RailLink>
          )}
        </section>
        {membership.role !== 'admin' && membership.clientId && <SidebarClientProjects clientId={membership.clientId} />}
        {membership.role === 'admin' && (
          <>
            <SidebarActiveProjects />
            <SidebarClientList />
          </>
        )}
      </nav>
      <div className="flex min-w-0 flex-1 flex-col">
        {!desktop && <InPageTopBar />}
        <main className={cn('min-h-0 flex-1 overflow-y-auto px-8 pb-8', desktop ? 'pt-[25px]' : 'pt-8')}>
          <Suspense fallback={<PageSkeleton />}>
            <Outlet context={membership} />
          </Suspense>
        </main>
      </div>
    </div>
  );
}
