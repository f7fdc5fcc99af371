import { useQuery } from '@tanstack/react-query';
import { BuildingIcon } from 'lucide-react';
import { Suspense, useMemo } from 'react';
import { Navigate, Outlet, useParams } from 'react-router';
import { ApiRequestError } from '@/api/api-request-error';
import { portalQueries } from '@/api/portal-queries';
import type { Client } from '@/api/records/clients';
import type { Membership } from '@/api/records/membership';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { useAppTopBar } from '@/shared/app-top-bar';
import { PortalBreadcrumb } from '@/shared/portal-breadcrumb';
import { usePortalMembership } from '@/shared/portal-membership';
import { PageSkeleton } from '@/ui/page-skeleton';
import { ClientActionsMenu } from './client-actions-menu';
import { StarToggle } from './star-toggle';

const en = { clients: 'Clients' };
const nl = { clients: 'Klanten' };

/** What a client's page hands to its child screen. */
export interface ClientPageContext {
  client: Client;
  membership: Membership;
}

function isClientNotFound(error: unknown): boolean {
  return error instanceof ApiRequestError && error.code === 'client_not_found';
}

/** A client's page: its breadcrumb, star and actions above the client's projects and team. */
export function ClientDetailLayout() {
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return <ClientPage membership={membership} />;
}

function ClientPage({ membership }: { membership: Membership }) {
  const t = useT(en, nl);
  const { clientId = '' } = useParams();
  const { locale } = useLocale();
  const client = useQuery({ ...portalQueries(locale).client(clientId), enabled: clientId !== '' });
  const shown = client.data;
  const topBarStart = useMemo(
    () =>
      shown && (
        <>
          <PortalBreadcrumb
            crumbs={[
              { label: t.clients, to: '/clients' },
              { label: shown.name, icon: <BuildingIcon aria-hidden="true" className="size-4 text-muted-foreground" /> },
            ]}
          />
          <StarToggle clientId={shown.id} starred={shown.starred} size="large" />
          <ClientActionsMenu client={shown} />
        </>
      ),
    [shown, t.clients],
  );
  useAppTopBar({ start: topBarStart || undefined });

  if (client.isError && isClientNotFound(client.error)) return <Navigate to="/clients" replace />;
  if (!shown) return null;
  const context: ClientPageContext = { client: shown, membership };
  return (
    <Suspense fallback={<PageSkeleton />}>
      <Outlet context={context} />
    </Suspense>
  );
}
