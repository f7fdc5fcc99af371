import { useCallback, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '@/api/api-client';
import { isApiErrorBody, type ApiResult } from '@/api/api-error';
import type { AdminOrganization, Impersonation } from '@/api/records/platform';
import { errorMessageOf } from '@/api/run-server-call';
import { bindDesktopSession, getSessionToken, setSessionToken } from '@/api/session-state';
import { organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { reportError } from '@/foundation/base/error-reporting';

const SOMETHING_WENT_WRONG = 'Something went wrong. Please try again.';

/**
 * Takes the window into an organisation's portal as its administrator, after the server started
 * the impersonation. True when the window is on its way there; false after a failure, which has
 * been shown.
 */
export async function handOffImpersonation(start: () => Promise<ApiResult<Impersonation>>): Promise<boolean> {
  try {
    const answer = await start();
    if (isApiErrorBody(answer)) {
      toast.error(errorMessageOf(answer.error, 'en'));
      return false;
    }
    if (!isDesktop()) {
      window.location.assign(`${organizationBaseUrl(answer.slug)}/`);
      return true;
    }
    if (!answer.desktopToken) {
      toast.error(SOMETHING_WENT_WRONG);
      return false;
    }
    const ownToken = getSessionToken();
    setSessionToken(answer.desktopToken);
    try {
      // Load the portal's start page: this page's path belongs to the app host's routes. The
      // administrator's own token waits in the vault beside the binding until they stop.
      await bindDesktopSession(answer.slug, () => window.location.assign('/'), ownToken);
    } catch (error) {
      setSessionToken(ownToken);
      throw error;
    }
    return true;
  } catch (error) {
    reportError(error);
    toast.error(SOMETHING_WENT_WRONG);
    return false;
  }
}

/** "Log in as Admin" for one organisation; `isImpersonating` stays true until the window leaves. */
export function useImpersonateOrganization(organization: Pick<AdminOrganization, 'id' | 'slug'>) {
  const [isImpersonating, setImpersonating] = useState(false);
  const { id } = organization;
  const handleLogInAsAdmin = useCallback(async () => {
    setImpersonating(true);
    const leaving = await handOffImpersonation(() => apiClient.impersonateOrganization(id));
    if (!leaving) setImpersonating(false);
  }, [id]);
  return { handleLogInAsAdmin, isImpersonating };
}
