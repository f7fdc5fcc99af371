// The desktop host's bearer token, one per page load. It lives only here and in the keychain,
// never in web storage. Kept apart from the API client so that the sign-in screen's
// authentication client needs nothing else from the API layer.
let sessionToken: string | null = null;
const listeners = new Set<(token: string | null) => void>();

export function getSessionToken(): string | null {
  return sessionToken;
}

export function setSessionToken(token: string | null): void {
  sessionToken = token || null;
  for (const listener of listeners) listener(sessionToken);
}

/** Calls `listener` now and on every change of the token. */
export function followSessionToken(listener: (token: string | null) => void): void {
  listeners.add(listener);
  listener(sessionToken);
}
