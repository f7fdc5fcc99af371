import { useQuery } from '@tanstack/react-query';
import { BuildingIcon } from 'lucide-react';
import { Suspense, useEffect } from 'react';
import { Outlet, useNavigate, useParams } from 'react-router';
import { ApiRequestError } from '../api/api-request-error';
import { portalQueries } from '../api/portal-queries';
import type { Client } from '../api/records/clients';
import type { Membership } from '../api/records/membership';
import { useLocale } from '../foundation/locale-provider';
import { useT } from '../foundation/use-t';
import { Skeleton } from '../ui/skeleton';
import { ClientActionsMenu } from './client-actions-menu';
import { PortalBreadcrumb } from './portal-breadcrumb';
import { TopBarContent, useAdminOnly, useMembership } from './portal-shell';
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
  const t = useT(en, nl);
  const membership = useMembership();
  const allowed = useAdminOnly(membership);
  const { clientId = '' } = useParams();
  const { locale } = useLocale();
  const navigate = useNavigate();
  const client = useQuery({ ...portalQueries(locale).client(clientId), enabled: allowed && clientId !== '' });
  const missing = client.isError && isClientNotFound(client.error);

  useEffect(() => {
    if (missing) void navigate('/clients', { replace: true });
  }, [missing, navigate]);

  if (!allowed || !client.data) return null;
  const context: ClientPageContext = { client: client.data, membership };
  return (
    <div>
      <TopBarContent
        start={
          <>
            <PortalBreadcrumb
              crumbs={[
                { label: t.clients, to: '/clients' },
                { label: client.data.name, icon: <BuildingIcon aria-hidden="true" className="size-4 text-muted-foreground" /> },
              ]}
            />
            <StarToggle clientId={client.data.id} starred={client.data.starred} size="large" />
            <ClientActionsMenu client={client.data} />
          </>
        }
      />
      <Suspense fallback={<Skeleton className="h-64 w-full" />}>
        <Outlet context={context} />
      </Suspense>
    </div>
  );
}
