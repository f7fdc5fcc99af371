import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { queryClient } from '@/api/query-client';
import { hasBoundSlug } from '@/api/session-state';
import { buildConfig } from '@/foundation/base/build-config';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { writeSessionHint } from '@/foundation/base/session-hint';
import { ThemeProvider, useTheme } from '@/foundation/base/theme-provider';
import { UploadCard } from '@/shared/uploads/upload-card';
import { UploadLeaveGuard } from '@/shared/uploads/upload-leave-guard';
import { UploadQuestionDialogs } from '@/shared/uploads/upload-questions';
import { Toaster } from '@/ui/toaster';
import { TooltipProvider } from '@/ui/tooltip';
import { preloadScreens } from './lazy-screen';
import { startPortalOpening } from './portal-opening';
import { chooseRouteSet } from './route-set';
import { createRoutes } from './routes';
import { startSessionRead, useAuthSession } from './use-auth-session';

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} richColors closeButton />;
}

/**
 * The application root: the query cache outermost, then language, theme, and the router beside
 * what outlives its screens: the upload card, the uploads' questions and leave guard, the toasts.
 */
export function App({ router }: { router: AppRouter }) {
  const { session, isPending } = useAuthSession();
  const user = session?.user ?? null;
  const signedIn = session !== null;
  useEffect(() => {
    if (!isPending) writeSessionHint(signedIn);
  }, [isPending, signedIn]);
  return (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={user}>
        <ThemeProvider user={user}>
          <TooltipProvider>
            <RouterProvider router={router} />
            <UploadCard />
            <UploadQuestionDialogs />
            <UploadLeaveGuard />
            <ThemedToaster />
          </TooltipProvider>
        </ThemeProvider>
      </LocaleProvider>
    </QueryClientProvider>
  );
}

type AppRouter = ReturnType<typeof createBrowserRouter>;

/**
 * Mounts the application. The route set is chosen here, once per page, and not when the module
 * loads: the module may load while the desktop session is still being read. The screen's module,
 * the session and the portal's first reads all start here, side by side.
 */
export function mountApplication(element: HTMLElement): void {
  const routeSet = chooseRouteSet({
    desktop: isDesktop(),
    boundSlug: hasBoundSlug(),
    hostname: window.location.hostname,
    portalDomain: buildConfig.portalDomain,
  });
  const routes = createRoutes(routeSet);
  preloadScreens(routes, window.location.pathname);
  startSessionRead();
  startPortalOpening(queryClient, routes, window.location);
  const router = createBrowserRouter(routes);
  createRoot(element).render(
    <StrictMode>
      <App router={router} />
    </StrictMode>,
  );
}
