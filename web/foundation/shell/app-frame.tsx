import { Outlet } from 'react-router';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { AppTopBarProvider } from '@/shared/app-top-bar';
import { DesktopTitleBar } from './desktop-title-bar';

/** The window's column: the desktop title bar, then the routes in the remaining height. */
export function AppFrame() {
  return (
    <AppTopBarProvider>
      <div className="flex h-dvh flex-col overflow-hidden">
        {isDesktop() && <DesktopTitleBar />}
        <div className="relative min-h-0 flex-1">
          <Outlet />
        </div>
      </div>
    </AppTopBarProvider>
  );
}
