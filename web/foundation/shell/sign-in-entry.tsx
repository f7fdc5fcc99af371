import { StrictMode, useEffect, useRef } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { loadModuleWithReload } from '@/foundation/base/load-module-with-reload';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { writeSessionHint } from '@/foundation/base/session-hint';
import { ThemeProvider } from '@/foundation/base/theme-provider';
import type { ApplicationModule } from './boot-sequence';
import { SignInForms } from './sign-in-forms';
import { useAuthSession } from './use-auth-session';

export const SIGN_IN_PATH = '/login';

interface Handover {
  /** Starts the application's download early, e.g. while the user reads their email. */
  prefetch: () => void;
  /** Replaces the sign-in screen with the application at `path`. */
  start(path: string): Promise<void>;
}

/**
 * The sign-in screen of a browser that starts signed out: no router, no portal, only what the
 * forms need. A session already there, or one the forms create, hands the page to the
 * application. Any other address shows the forms at /login, as the application's own gate does.
 */
function SignInStart({ handover }: { handover: Handover }) {
  const { session, isPending } = useAuthSession();
  const started = useRef(false);

  useEffect(() => {
    if (isPending) return;
    writeSessionHint(session !== null);
    if (session && !started.current) {
      started.current = true;
      const path = window.location.pathname === SIGN_IN_PATH ? '/' : currentPath();
      void handover.start(path);
    }
  }, [session, isPending, handover]);

  useEffect(() => {
    if (isPending || session || window.location.pathname === SIGN_IN_PATH) return;
    window.history.replaceState(window.history.state, '', SIGN_IN_PATH);
  }, [session, isPending]);

  if (isPending || session) return null;
  return (
    <SignInForms
      emailFromAddress={new URLSearchParams(window.location.search).get('email')?.trim() ?? ''}
      onCodeSent={handover.prefetch}
      onSignedIn={() => {
        started.current = true;
        writeSessionHint(true);
        return handover.start('/');
      }}
    />
  );
}

function currentPath(): string {
  return `${window.location.pathname}${window.location.search}${window.location.hash}`;
}

export function mountSignIn(element: HTMLElement, loadApplication: () => Promise<ApplicationModule>): void {
  let application: Promise<ApplicationModule> | null = null;
  const load = () =>
    (application ??= loadModuleWithReload(loadApplication).catch((error: unknown) => {
      application = null;
      throw error;
    }));
  let root: Root | null = null;
  const handover: Handover = {
    prefetch: () => void load().catch(() => {}),
    async start(path) {
      const module = await load();
      root?.unmount();
      root = null;
      window.history.replaceState(null, '', path);
      module.mountApplication(element);
    },
  };
  root = createRoot(element);
  root.render(
    <StrictMode>
      <LocaleProvider>
        <ThemeProvider>
          <SignInStart handover={handover} />
        </ThemeProvider>
      </LocaleProvider>
    </StrictMode>,
  );
}
