import { lazy, Suspense, useMemo } from 'react';
import { Outlet } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { loadModuleWithReload } from '@/foundation/base/load-module-with-reload';
import { useAppTopBarUserMenu } from '@/shared/app-top-bar';
import { InPageTopBar } from '@/shared/in-page-top-bar';
import { PageSkeleton } from '@/ui/page-skeleton';
import { useAuthSession } from './use-auth-session';
import { UserMenu } from './user-menu';

const Sidebar = lazy(() =>
  loadModuleWithReload(() => import('./platform-sidebar')).then((module) => ({ default: module.Sidebar })),
);

/** The app host: platform administrators get their sidebar; everyone else the content alone. */
export function PlatformLayout() {
  const { session } = useAuthSession();
  const superadmin = session?.user.role === 'superadmin';
  const desktop = isDesktop();
  const titleBarMenu = useMemo(() => (superadmin && desktop ? <UserMenu form="icon" /> : null), [superadmin, desktop]);
  useAppTopBarUserMenu(titleBarMenu);

  const content = (
    <Suspense
      fallback={
        <div className="p-8">
          <PageSkeleton />
        </div>
      }
    >
      <Outlet />
    </Suspense>
  );
  if (!superadmin) return <div className="h-full overflow-y-auto">{content}</div>;
  return (
    <div className="flex h-full">
      <Suspense fallback={null}>
        <Sidebar />
      </Suspense>
      <div className="flex min-w-0 flex-1 flex-col">
        {!desktop && <InPageTopBar />}
        <div className="min-h-0 flex-1 overflow-y-auto">{content}</div>
      </div>
    </div>
  );
}
