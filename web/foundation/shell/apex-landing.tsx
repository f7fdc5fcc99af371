import { lazy, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { toast } from 'sonner';
import { mapAuthError } from '@/api/map-auth-error';
import { bindDesktopSession } from '@/api/session-state';
import { isDesktop } from '@/foundation/base/desktop-bridge';
import { loadModuleWithReload } from '@/foundation/base/load-module-with-reload';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT, type Dictionary } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { Card, CardDescription, CardHeader, CardTitle } from '@/ui/card';
import { authClient } from './auth-client';
import { landingTargetSlug } from './landing-target';
import { goToOrganization, signOutWithNotice } from './session-actions';
import { useAuthSession } from './use-auth-session';

const en = {
  somethingWentWrong: 'Something went wrong',
  loadOrganizationsError: "We couldn't load your organizations. Please try again.",
  tryAgain: 'Try again',
  landingBindFailedError: 'Something went wrong. Please try again.',
  noAccess: 'No organization access',
  contactAdmin:
    'Your account is not a member of any organization. Contact whoever manages your organization to request access.',
  signOut: 'Sign out',
  chooseOrganization: 'Choose an organization',
  multipleOrganizations: 'Your account belongs to more than one organization.',
  chooserBindFailedError: 'Something went wrong signing you in. Try again.',
  genericError: 'Something went wrong. Please try again.',
};

const nl: Dictionary<typeof en> = {
  somethingWentWrong: 'Er is iets misgegaan',
  loadOrganizationsError: 'We konden je organisaties niet laden. Probeer het opnieuw.',
  tryAgain: 'Opnieuw proberen',
  landingBindFailedError: 'Er is iets misgegaan. Probeer het opnieuw.',
  noAccess: 'Geen toegang tot een organisatie',
  contactAdmin:
    'Je account is geen lid van een organisatie. Neem contact op met wie jouw organisatie beheert om toegang aan te vragen.',
  signOut: 'Uitloggen',
  chooseOrganization: 'Kies een organisatie',
  multipleOrganizations: 'Je account hoort bij meer dan één organisatie.',
  chooserBindFailedError: 'Er is iets misgegaan bij het inloggen. Probeer het opnieuw.',
  genericError: 'Er is iets misgegaan. Probeer het opnieuw.',
};

const OrganizationsAdmin = lazy(() =>
  loadModuleWithReload(() => import('@/admin/platform/organizations-admin')).then((module) => ({
    default: module.OrganizationsAdmin,
  })),
);

interface OrganizationEntry {
  id: string;
  name: string;
  slug: string;
}

type ListState = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; organizations: OrganizationEntry[] };

function useOrganizationList(enabled: boolean) {
  const [state, setState] = useState<ListState>({ status: 'loading' });
  const fetchList = useCallback(
    () =>
      authClient.organization.list().then(
        ({ data, error }) =>
          setState(error || !Array.isArray(data) ? { status: 'failed' } : { status: 'ready', organizations: data }),
        () => setState({ status: 'failed' }),
      ),
    [],
  );
  const reload = useCallback(async () => {
    setState({ status: 'loading' });
    await fetchList();
  }, [fetchList]);
  useEffect(() => {
    if (enabled) void fetchList();
  }, [enabled, fetchList]);
  return { state, reload };
}

/** Takes the user into an organisation's portal: the desktop binds the window, a browser moves host. */
async function enterOrganization(slug: string): Promise<void> {
  if (isDesktop()) await bindDesktopSession(slug);
  else goToOrganization(slug);
}

function CenteredCard({ children }: { children: ReactNode }) {
  return (
    <div className="flex min-h-full items-center justify-center p-6">
      <Card className="w-full max-w-md">
        <CardHeader className="gap-3">{children}</CardHeader>
      </Card>
    </div>
  );
}

/** The app host's start: binds the user's organisation, lets them choose, or says why not. */
export function ApexLanding() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const { session, isPending } = useAuthSession();
  const superadmin = session?.user.role === 'superadmin';
  const { state, reload } = useOrganizationList(!!session && !superadmin);
  const [bindFailed, setBindFailed] = useState(false);
  const [choosing, setChoosing] = useState(false);
  const entering = useRef<string | null>(null);

  const target = session
    ? landingTargetSlug(
        session.user,
        session.session.activeOrganizationId,
        state.status === 'ready' ? state.organizations : undefined,
      )
    : null;

  useEffect(() => {
    if (!target || bindFailed || entering.current === target) return;
    entering.current = target;
    enterOrganization(target).catch(() => {
      setBindFailed(true);
      toast.error(t.landingBindFailedError);
    });
  }, [target, bindFailed, t.landingBindFailedError]);

  async function choose(organization: OrganizationEntry) {
    setChoosing(true);
    // Setting the active organisation refreshes the session, which makes it the landing's
    // target too: marking it as entered keeps that from starting a second binding.
    entering.current = organization.slug;
    const refuse = (message: string) => {
      toast.error(message);
      entering.current = null;
      setChoosing(false);
    };
    try {
      const { error } = await authClient.organization.setActive({ organizationId: organization.id });
      if (error) return refuse(mapAuthError(error.code, locale, t.genericError));
    } catch {
      return refuse(t.genericError);
    }
    try {
      await enterOrganization(organization.slug);
    } catch {
      setBindFailed(true);
      refuse(t.genericError);
    }
  }

  if (isPending || !session) return null;
  if (superadmin) return <OrganizationsAdmin />;
  if (state.status === 'loading') return null;
  if (state.status === 'failed') {
    return (
      <CenteredCard>
        <CardTitle>{t.somethingWentWrong}</CardTitle>
        <CardDescription>{t.loadOrganizationsError}</CardDescription>
        <Button className="self-start" onClick={() => void reload()}>
          {t.tryAgain}
        </Button>
      </CenteredCard>
    );
  }
  if (target && !bindFailed) return null;
  const { organizations } = state;
  if (organizations.length === 0) {
    return (
      <CenteredCard>
        <CardTitle>{t.noAccess}</CardTitle>
        <CardDescription>{t.contactAdmin}</CardDescription>
        <Button className="self-start" onClick={() => void signOutWithNotice(t.genericError)}>
          {t.signOut}
        </Button>
      </CenteredCard>
    );
  }
  return (
    <CenteredCard>
      <CardTitle>{t.chooseOrganization}</CardTitle>
      <CardDescription>{organizations.length > 1 ? t.multipleOrganizations : t.chooserBindFailedError}</CardDescription>
      <div className="flex flex-col gap-2 pt-2">
        {organizations.map((organization) => (
          <Button
            key={organization.id}
            variant="outline"
            className="justify-start"
            disabled={choosing}
            onClick={() => void choose(organization)}
          >
            {organization.name}
          </Button>
        ))}
      </div>
    </CenteredCard>
  );
}
