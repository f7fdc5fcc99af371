import { adminClient, emailOTPClient, inferAdditionalFields, organizationClient } from 'better-auth/client/plugins';
import { createAuthClient } from 'better-auth/react';
import { getSessionToken, setSessionToken } from '@/api/session-token';
import { organizationBaseUrl } from '@/foundation/base/base-urls';
import { isDesktop } from '@/foundation/base/desktop-bridge';

const TOKEN_HEADER = 'set-auth-token';

/** Desktop only: the bearer token goes along with every authentication request. */
export function addBearerToken(context: { headers: Headers }): void {
  const token = getSessionToken();
  if (token) context.headers.set('Authorization', `Bearer ${token}`);
}

/** Desktop only: a token the server hands out replaces the one in memory. */
export function captureSessionToken({ response }: { response: Response }): void {
  const token = response.headers.get(TOKEN_HEADER);
  if (token) setSessionToken(token);
}

/** Where the authentication endpoints live: the app host in the desktop host, else the page. */
export function authBaseUrl(): string {
  return isDesktop() ? organizationBaseUrl('app') : window.location.origin;
}

function buildAuthClient() {
  const desktop = isDesktop();
  return createAuthClient({
    baseURL: authBaseUrl(),
    fetchOptions: {
      credentials: 'include',
      ...(desktop ? { onRequest: addBearerToken, onSuccess: captureSessionToken } : {}),
    },
    plugins: [
      emailOTPClient(),
      adminClient(),
      organizationClient(),
      inferAdditionalFields({
        user: {
          locale: { type: 'string', required: false },
          theme: { type: 'string', required: false },
          viewMode: { type: 'string', required: false },
        },
      }),
    ],
  });
}

/** The one authentication client of the page. */
export const authClient = buildAuthClient();

export type AuthSession = NonNullable<(typeof authClient.$Infer)['Session']>;
