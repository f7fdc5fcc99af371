import { useQuery } from '@tanstack/react-query';
import { WifiOffIcon } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';
import { Outlet } from 'react-router';
import { ApiRequestError } from '@/api/api-request-error';
import { NetworkError } from '@/api/network-error';
import { portalQueries } from '@/api/portal-queries';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Card, CardDescription, CardHeader, CardTitle } from '@/ui/card';
import { useOpeningScreensLoaded } from './lazy-screen';
import { usePortalTheme } from './portal-theme';
import { signOutWithNotice } from './session-actions';
import { useOpeningReads } from './use-opening-reads';

const en = {
  somethingWentWrong: 'Something went wrong',
  signInAgain: 'Sign in again',
  tryAgain: 'Try again',
  noAccess: "You don't have access to this organization's portal.",
  signOut: 'Sign out',
  offline: "You're offline",
  checkConnection: 'Check your connection and try again.',
  retry: 'Retry',
};

const nl = {
  somethingWentWrong: 'Er is iets misgegaan',
  signInAgain: 'Opnieuw inloggen',
  tryAgain: 'Opnieuw proberen',
  noAccess: 'Je hebt geen toegang tot het portaal van deze organisatie.',
  signOut: 'Uitloggen',
  offline: 'Je bent offline',
  checkConnection: 'Controleer je verbinding en probeer het opnieuw.',
  retry: 'Opnieuw',
};

function GateCard({ title, text, action }: { title?: string; text?: string; action: ReactNode }) {
  return (
    <div className="flex h-full items-center justify-center p-6">
      <Card className="w-full max-w-md text-center">
        <CardHeader className="items-center gap-3">
          {title && <CardTitle>{title}</CardTitle>}
          {text && <CardDescription>{text}</CardDescription>}
          <div className="pt-2">{action}</div>
        </CardHeader>
      </Card>
    </div>
  );
}

/** Loads the user's membership of this organisation and lets members into the portal. */
export function MembershipGate() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const queries = portalQueries(locale);
  const membership = useQuery(queries.myMembership());
  const branding = useQuery(queries.portalBranding());
  const { refetch } = membership;
  useOpeningReads(locale);
  const screensLoaded = useOpeningScreensLoaded();

  useEffect(() => {
    const retryWhenOnline = () => void refetch();
    window.addEventListener('online', retryWhenOnline);
    return () => window.removeEventListener('online', retryWhenOnline);
  }, [refetch]);

  usePortalTheme(branding.data);

  if (membership.isPending) return null;
  // The page's first screen shows once its module is in, without a placeholder before it.
  if (!screensLoaded && membership.data) return null;
  // Only a first load that fails shows a card: a failed re-read keeps the portal on the last
  // good membership, and the cache's toast says what failed.
  if (membership.data === undefined) {
    const { error } = membership;
    if (error instanceof NetworkError) {
      return (
        <GateCard
          title={t.offline}
          text={t.checkConnection}
          action={
            <Button onClick={() => void refetch()}>
              <WifiOffIcon aria-hidden="true" />
              {t.retry}
            </Button>
          }
        />
      );
    }
    const unauthorized = error instanceof ApiRequestError && error.code === 'unauthorized';
    return (
      <GateCard
        text={t.somethingWentWrong}
        action={
          unauthorized ? (
            <Button onClick={() => void signOutWithNotice()}>{t.signInAgain}</Button>
          ) : (
            <Button onClick={() => void refetch()}>{t.tryAgain}</Button>
          )
        }
      />
    );
  }
  if (!membership.data) {
    return (
      <GateCard text={t.noAccess} action={<Button onClick={() => void signOutWithNotice()}>{t.signOut}</Button>} />
    );
  }
  return (
    <div className="h-full">
      <Outlet context={membership.data} />
    </div>
  );
}
