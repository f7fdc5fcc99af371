import { isDesktop } from '../base/desktop-bridge';
import { loadDesktopSession } from '../base/desktop-session';
import { startErrorReporting } from '../base/start-error-reporting';
import { applyDesktopSession } from '../../api/session-state';

/** What the application module offers the boot: mounting itself on the page. */
export interface ApplicationModule {
  mountApplication(element: HTMLElement): void;
}

export interface BootSteps {
  startErrorReporting(): Promise<void>;
  loadApplication(): Promise<ApplicationModule>;
  rootElement(): HTMLElement | null;
}

/**
 * Runs once per page load, strictly in order: error reporting, the desktop session, and
 * only then the application module, so its first request already has the right address.
 */
export async function runBoot(steps: BootSteps): Promise<void> {
  await steps.startErrorReporting();
  if (isDesktop()) {
    let session = null;
    try {
      session = await loadDesktopSession();
    } catch {
      // An unreadable vault starts the application signed out on the app host.
    }
    applyDesktopSession(session);
  }
  const application = await steps.loadApplication();
  const root = steps.rootElement();
  if (!root) throw new Error('The entry page has no #root element');
  application.mountApplication(root);
}

export const defaultBootSteps: Omit<BootSteps, 'loadApplication'> = {
  startErrorReporting: () => startErrorReporting(),
  rootElement: () => document.getElementById('root'),
};
