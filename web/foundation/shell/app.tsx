import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { queryClient } from '../../api/query-client';
import { Toaster } from '../../ui/toaster';
import { TooltipProvider } from '../../ui/tooltip';
import { useAuthSession } from './use-auth-session';
import { buildConfig } from '../base/build-config';
import { isDesktop } from '../base/desktop-bridge';
import { LocaleProvider } from '../base/locale-provider';
import { chooseRouteSet } from './route-set';
import { createRoutes } from './routes';
import { hasBoundSlug } from '../../api/session-state';
import { ThemeProvider, useTheme } from '../base/theme-provider';

// Chosen once per page: switching between the app host and a portal takes a page load.
const routeSet = chooseRouteSet({
  desktop: isDesktop(),
  boundSlug: hasBoundSlug(),
  hostname: window.location.hostname,
  portalDomain: buildConfig.portalDomain,
});
const router = createBrowserRouter(createRoutes(routeSet));

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} richColors closeButton />;
}

/** The application root: the query cache outermost, then language, theme, and the router beside the toasts. */
export function App() {
  const { session } = useAuthSession();
  const user = session?.user ?? null;
  return (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={user}>
        <ThemeProvider user={user}>
          <TooltipProvider>
            <RouterProvider router={router} />
            <ThemedToaster />
          </TooltipProvider>
        </ThemeProvider>
      </LocaleProvider>
    </QueryClientProvider>
  );
}

export function mountApplication(element: HTMLElement): void {
  createRoot(element).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
