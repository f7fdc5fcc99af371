import { toast } from 'sonner';
import { queryClient } from '../../api/query-client';
import { authClient } from './auth-client';
import { appHostUrl, organizationBaseUrl } from '../base/base-urls';
import { isDesktop } from '../base/desktop-bridge';
import { clearDesktopSession } from '../base/desktop-session';
import { reportError } from '../base/error-reporting';
import { mapAuthError } from '../../api/map-auth-error';

const SOMETHING_WENT_WRONG = 'Something went wrong. Please try again.';

/** Leaves the page for another address (a full page load). */
export function goTo(url: string): void {
  window.location.assign(url);
}

/** The portal of an organisation in a browser: its own host. */
export function goToOrganization(slug: string): void {
  goTo(`${organizationBaseUrl(slug)}/`);
}

/**
 * Signs out. The request must reach the server first: when it cannot be sent the user stays
 * signed in (and the desktop vault keeps its entry). In the desktop host the vault is then
 * cleared and the page starts afresh; in a browser the emptied cache and session take the
 * user to the sign-in screen.
 */
export async function signOut(): Promise<void> {
  await authClient.signOut();
  if (isDesktop()) {
    try {
      await clearDesktopSession();
    } catch (error) {
      reportError(error);
    }
    goTo('/');
    return;
  }
  queryClient.clear();
}

/** Signs out from a button; a request that cannot be sent leaves a notice. */
export function signOutWithNotice(message = SOMETHING_WENT_WRONG): Promise<void> {
  return signOut().catch(() => {
    toast.error(message);
  });
}

/** Ends an impersonation and returns to the app host as the administrator. */
export async function stopImpersonating(): Promise<void> {
  let failure: string | undefined;
  try {
    const { error } = await authClient.admin.stopImpersonating();
    if (error) failure = mapAuthError(error.code, 'en', SOMETHING_WENT_WRONG);
  } catch {
    failure = SOMETHING_WENT_WRONG;
  }
  if (failure !== undefined) {
    toast.error(failure);
    return;
  }
  queryClient.clear();
  if (isDesktop()) {
    // The vault still binds the window to the organisation with the impersonation's token,
    // which the server has just ended: drop it so the next start is not a dead session.
    await clearDesktopSession().catch(reportError);
    goTo('/');
    return;
  }
  goTo(`${appHostUrl()}/`);
}
