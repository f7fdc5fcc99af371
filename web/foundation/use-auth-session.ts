import { useMemo } from 'react';
import { authClient, type AuthSession } from './auth-client';

/** A session answer is used only when it has the shape of one; anything else counts as signed out. */
export function asAuthSession(data: unknown): AuthSession | null {
  if (typeof data !== 'object' || data === null) return null;
  const { user, session } = data as Partial<AuthSession>;
  if (typeof user !== 'object' || user === null || typeof session !== 'object' || session === null) return null;
  if (typeof user.email !== 'string') return null;
  return { ...(data as AuthSession), user: { ...user, name: typeof user.name === 'string' ? user.name : '' } };
}

/** The signed-in session (null when signed out) and whether it is still being fetched. */
export function useAuthSession(): { session: AuthSession | null; isPending: boolean } {
  const { data, isPending } = authClient.useSession();
  const session = useMemo(() => asAuthSession(data), [data]);
  return { session, isPending };
}
