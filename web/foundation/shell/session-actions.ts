import { toast } from 'sonner';
import { mapAuthError } from '@/api/map-auth-error';
import { queryClient } from '@/api/query-client';
import { getAdministratorToken, getSessionToken } from '@/api/session-state';
import { appHostUrl, organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { clearDesktopSession, saveAppHostSession } from '@/foundation/base/desktop-session';
import { reportError } from '@/foundation/base/error-reporting';
import { authClient } from './auth-client';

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
  const impersonationToken = getSessionToken();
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
    await returnToAdministrator(impersonationToken);
    return;
  }
  goTo(`${appHostUrl()}/`);
}

/**
 * The desktop window after an impersonation ended: the vault still binds it to the organisation
 * with the ended impersonation's token. The administrator's own token (the one the server
 * handed back on stopping, else the one kept aside) replaces that binding for the next start,
 * which opens the app host signed in as them. Without one, or when the vault refuses it, the
 * binding is dropped and the next start asks for sign-in.
 */
async function returnToAdministrator(impersonationToken: string | null): Promise<void> {
  const current = getSessionToken();
  const own = current && current !== impersonationToken ? current : getAdministratorToken();
  try {
    if (!own) throw new Error('No administrator session to return to after an impersonation');
    await saveAppHostSession(own);
  } catch (error) {
    reportError(error);
    await clearDesktopSession().catch(reportError);
  }
  goTo('/');
}
