import { isDesktop } from '@/foundation/base/desktop-bridge';
import { clearDesktopSession, loadDesktopSession } from '@/foundation/base/desktop-session';
import { readSessionHint } from '@/foundation/base/session-hint';
import { startErrorReporting } from '@/foundation/base/start-error-reporting';

/** What the application module offers the boot: mounting itself on the page. */
export interface ApplicationModule {
  mountApplication(element: HTMLElement): void;
}

/** The small sign-in entry: the sign-in screen alone, handing over to the application once signed in. */
export interface SignInModule {
  mountSignIn(element: HTMLElement, loadApplication: () => Promise<ApplicationModule>): void;
}

export interface BootSteps {
  startErrorReporting(): Promise<void>;
  loadApplication: () => Promise<ApplicationModule>;
  loadSignIn(): Promise<SignInModule>;
  rootElement(): HTMLElement | null;
  /** Whether this browser was signed in last time it knew (never a secret, never trusted). */
  signedInHint(): boolean;
}

/**
 * Runs once per page load. Error reporting comes first. The desktop host always starts the
 * application: its module downloads while the keychain is read, and mounts once the session
 * is applied, so its first request already has the right address. A browser that was signed
 * in last time does the same without the keychain; any other browser starts with the small
 * sign-in entry, which loads the application only once a session is known.
 */
export async function runBoot(steps: BootSteps): Promise<void> {
  await steps.startErrorReporting();
  const root = () => {
    const element = steps.rootElement();
    if (!element) throw new Error('The entry page has no #root element');
    return element;
  };
  if (isDesktop()) {
    const application = steps.loadApplication();
    // Awaited below; this only keeps an early failure from counting as unhandled meanwhile.
    application.catch(() => {});
    // Loaded here and not with the boot module: a browser's sign-in screen needs no API client.
    const sessionState = import('@/api/session-state');
    sessionState.catch(() => {});
    let session = null;
    try {
      session = await loadDesktopSession();
    } catch {
      // An unreadable vault starts the application signed out on the app host.
    }
    // An administrator's app-host session is stored for this start only (it comes back from an
    // impersonation); from here on it lives in memory, as after signing in on the app host.
    if (session?.slug === null) await clearDesktopSession().catch(() => {});
    (await sessionState).applyDesktopSession(session);
    (await application).mountApplication(root());
    return;
  }
  if (steps.signedInHint()) {
    (await steps.loadApplication()).mountApplication(root());
    return;
  }
  (await steps.loadSignIn()).mountSignIn(root(), steps.loadApplication);
}

export const defaultBootSteps: Omit<BootSteps, 'loadApplication' | 'loadSignIn'> = {
  startErrorReporting: () => startErrorReporting(),
  rootElement: () => document.getElementById('root'),
  signedInHint: () => readSessionHint(),
};
