import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { queryClient } from '../api/query-client';
import { Toaster } from '../ui/toaster';
import { TooltipProvider } from '../ui/tooltip';
import { LocaleProvider } from './locale-provider';
import { StartScreen } from './start-screen';
import { ThemeProvider, useTheme } from './theme-provider';

const router = createBrowserRouter([{ path: '*', element: <StartScreen /> }]);

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} richColors closeButton />;
}

/** The application root: the query cache outermost, then language, theme, and the router beside the toasts. */
export function App() {
  return (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider>
        <ThemeProvider>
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
