import { useMemo, useState } from 'react';
import { authClient, type AuthSession } from './auth-client';

/** A session answer is used only when it has the shape of one; anything else counts as signed out. */
export function asAuthSession(data: unknown): AuthSession | null {
  if (typeof data !== 'object' || data === null) return null;
  const { user, session } = data as Partial<AuthSession>;
  if (typeof user !== 'object' || user === null || typeof session !== 'object' || session === null) return null;
  if (typeof user.email !== 'string') return null;
  return { ...(data as AuthSession), user: { ...user, name: typeof user.name === 'string' ? user.name : '' } };
}

/**
 * The signed-in session (null when signed out) and whether the first answer is still awaited.
 * The client fetches the session again on focus and when the network returns, and while signed
 * out it reports each of those as pending; screens must not lose their state to that, so only
 * the first fetch a component sees counts as pending.
 */
export function useAuthSession(): { session: AuthSession | null; isPending: boolean } {
  const { data, isPending } = authClient.useSession();
  const [answered, setAnswered] = useState(false);
  if (!isPending && !answered) setAnswered(true);
  const session = useMemo(() => asAuthSession(data), [data]);
  return { session, isPending: isPending && !answered };
}

/**
 * Starts reading the session now instead of when the application first renders and subscribes
 * to it; that subscription then shares this read. The listener lasts as long as the page, as
 * the application's own does.
 */
export function startSessionRead(): void {
  authClient.$store.atoms.session?.listen(() => {});
}
