import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { Badge } from '@/ui/badge';
import { Button } from '@/ui/button';
import { FieldError } from '@/ui/field-error';
import type { AccountOperations, AccountSession } from './account-operations';
import { runAuthCall } from './run-auth-call';

const en = {
  title: 'Active sessions',
  text: 'Devices currently signed in to your account.',
  unknownDevice: 'Unknown device',
  lastActive: 'Last active {date}',
  thisDevice: 'This device',
  signOut: 'Sign out',
  signingOut: 'Signing out...',
  signedOut: 'Signed out of that device.',
  genericError: 'Something went wrong. Please try again.',
};
const nl: typeof en = {
  title: 'Actieve sessies',
  text: 'Apparaten waarop je op dit moment bent ingelogd.',
  unknownDevice: 'Onbekend apparaat',
  lastActive: 'Laatst actief op {date}',
  thisDevice: 'Dit apparaat',
  signOut: 'Uitloggen',
  signingOut: 'Uitloggen...',
  signedOut: 'Je bent op dat apparaat uitgelogd.',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
};

// Day, short month and year in the British form (14 Dec 2026), whatever the language.
const lastActiveFormat = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', year: 'numeric' });

export function formatLastActive(updatedAt: Date | string): string {
  const date = updatedAt instanceof Date ? updatedAt : new Date(updatedAt);
  return Number.isNaN(date.getTime()) ? '' : lastActiveFormat.format(date);
}

export type SessionList =
  { state: 'loading' } | { state: 'failed'; message: string } | { state: 'listed'; sessions: AccountSession[] };

/** The signed-in devices, read once per visit and afterwards changed only here. */
export function useSessionList(operations: AccountOperations) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [list, setList] = useState<SessionList>({ state: 'loading' });

  useEffect(() => {
    let current = true;
    void runAuthCall(() => operations.listSessions(), locale, t.genericError).then((outcome) => {
      if (!current) return;
      setList(
        outcome.ok
          ? { state: 'listed', sessions: Array.isArray(outcome.data) ? outcome.data : [] }
          : { state: 'failed', message: outcome.message },
      );
    });
    return () => {
      current = false;
    };
    // Read once per visit: a change of language does not list again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [operations]);

  const keep = useCallback((keepRow: (session: AccountSession) => boolean) => {
    setList((previous) =>
      previous.state === 'listed' ? { state: 'listed', sessions: previous.sessions.filter(keepRow) } : previous,
    );
  }, []);
  return { list, keep };
}

interface SessionsGroupProps {
  list: SessionList;
  currentToken: string;
  operations: AccountOperations;
  onSignedOut: (token: string) => void;
}

export function SessionsGroup({ list, currentToken, operations, onSignedOut }: SessionsGroupProps) {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const [signingOut, setSigningOut] = useState<ReadonlySet<string>>(new Set());
  const [error, setError] = useState<string | null>(null);

  const signOut = async (token: string) => {
    setSigningOut((previous) => new Set(previous).add(token));
    setError(null);
    const outcome = await runAuthCall(() => operations.revokeSession(token), locale, t.genericError);
    setSigningOut((previous) => {
      const next = new Set(previous);
      next.delete(token);
      return next;
    });
    if (!outcome.ok) {
      setError(outcome.message);
      return;
    }
    onSignedOut(token);
    toast.success(t.signedOut);
  };

  return (
    <section aria-labelledby="account-sessions-title" className="grid gap-3 py-6">
      <div>
        <h2 id="account-sessions-title" className="text-sm font-medium">
          {t.title}
        </h2>
        <p className="text-sm text-muted-foreground">{t.text}</p>
      </div>
      <FieldError>{error}</FieldError>
      {list.state === 'failed' && <FieldError>{list.message}</FieldError>}
      {list.state === 'listed' && (
        <ul className="divide-y rounded-md border" aria-label={t.title}>
          {list.sessions.map((session) => {
            const device = session.userAgent?.trim() || t.unknownDevice;
            const sending = signingOut.has(session.token);
            return (
              <li key={session.id} className="flex items-center gap-4 px-4 py-3">
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm" title={session.userAgent?.trim() ? session.userAgent : undefined}>
                    {device}
                  </p>
                  <p className="text-xs text-muted-foreground">
                    {formatMessage(t.lastActive, { date: formatLastActive(session.updatedAt) })}
                  </p>
                </div>
                {session.token === currentToken ? (
                  <Badge tone="green">{t.thisDevice}</Badge>
                ) : (
                  <Button
                    variant="outline"
                    size="sm"
                    disabled={sending}
                    aria-label={`${t.signOut}: ${device}`}
                    onClick={() => void signOut(session.token)}
                  >
                    {sending ? t.signingOut : t.signOut}
                  </Button>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
