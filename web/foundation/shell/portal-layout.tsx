import { useQuery } from '@tanstack/react-query';
import { FilesIcon, InboxIcon, RotateCwIcon, UploadIcon } from 'lucide-react';
import { Suspense, useMemo } from 'react';
import { Outlet } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { useLocale } from '@/foundation/base/locale-provider';
import { useUpdateChecker } from '@/foundation/base/update-checker';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBarSearch, useAppTopBarUserMenu } from '@/shared/app-top-bar';
import { InPageTopBar } from '@/shared/in-page-top-bar';
import { isOrganizationStaff, usePortalMembership } from '@/shared/portal-membership';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { PageSkeleton } from '@/ui/page-skeleton';
import { SearchBox } from '@/workspace/search/search-box';
import { SidebarClientList } from '@/workspace/sidebar-client-list';
import { SidebarActiveProjects, SidebarClientProjects } from '@/workspace/sidebar-project-lists';
import { BrandLogo } from './brand-logo';
import { RailLink } from './rail-link';
import { UserMenu } from './user-menu';

const en = {
  files: 'Files',
  allFiles: 'All files',
  received: 'Received',
  uploads: 'Uploads',
  navigation: 'Portal',
  restartToUpdate: 'Restart to update',
  logo: 'Logo',
};
const nl: typeof en = {
  files: 'Bestanden',
  allFiles: 'Alle bestanden',
  received: 'Ontvangen',
  uploads: 'Uploads',
  navigation: 'Portaal',
  restartToUpdate: 'Herstart om te updaten',
  logo: 'Logo',
};

/** The organisation's logo at the top of the rail; the product's mark while it has none. */
function RailLogo({ label }: { label: string }) {
  const { locale } = useLocale();
  const branding = useQuery(portalQueries(locale).portalBranding());
  const logoUrl = branding.data?.logoUrl;
  return (
    <div className="flex h-10 items-center px-2" data-testid="rail-logo">
      {logoUrl ? (
        <img src={logoUrl} alt={branding.data?.logoFileName || label} className="max-h-10 max-w-full object-contain" />
      ) : (
        <BrandLogo variant="mark" size={32} title />
      )}
    </div>
  );
}

/** The organisation portal: the side rail by role, and the current screen beside it. */
export function PortalLayout() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const desktop = isDesktop();
  const staff = isOrganizationStaff(membership);
  const updates = useUpdateChecker();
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
        <RailLogo label={t.logo} />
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
        {desktop && updates.updateReady && (
          <div className="mt-auto border-t pt-3">
            <Button className="w-full" onClick={() => void updates.restart()}>
              <RotateCwIcon aria-hidden="true" />
              {t.restartToUpdate}
            </Button>
          </div>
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
