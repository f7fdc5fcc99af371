import { useQuery } from '@tanstack/react-query';
import { PlusIcon } from 'lucide-react';
import { Link, useLocation } from 'react-router';
import { portalQueries } from '@/api/portal-queries';
import { formatMessage } from '@/foundation/base/format-message';
import { useLocale } from '@/foundation/base/locale-provider';
import { useT } from '@/foundation/base/use-t';
import { cn } from '@/ui/cn';
import { NewClientDialog } from './new-client-dialog';
import { selectSidebarClients } from './sidebar-client-selection';
import { StarToggle } from './star-toggle';

const en = {
  clients: 'Clients',
  newClient: 'New client',
  allClients: 'All clients ({count})',
  addFirst: 'Add your first client',
};
const nl = {
  clients: 'Klanten',
  newClient: 'Nieuwe klant',
  allClients: 'Alle klanten ({count})',
  addFirst: 'Voeg je eerste klant toe',
};

export const sidebarLinkClass = (current: boolean) =>
  cn(
    'flex min-w-0 items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-accent hover:text-accent-foreground',
    current && 'bg-accent font-medium text-accent-foreground',
  );

/** The admins' client list in the side rail: starred first, 20 entries at most. */
export function SidebarClientList() {
  const t = useT(en, nl);
  const { locale } = useLocale();
  const { pathname } = useLocation();
  const clients = useQuery(portalQueries(locale).clients());
  const all = clients.data ?? [];
  const { entries, hasMore } = selectSidebarClients(all, locale);

  return (
    <section className="grid gap-1" aria-label={t.clients} data-testid="sidebar-clients">
      <div className="group flex items-center justify-between px-2">
        <h2 className="text-xs font-medium text-muted-foreground uppercase">
          <Link to="/clients" className="hover:text-foreground">
            {t.clients}
          </Link>
        </h2>
        <NewClientDialog
          trigger={
            <button
              type="button"
              aria-label={t.newClient}
              className="rounded-sm p-0.5 text-muted-foreground opacity-0 group-hover:opacity-100 hover:text-foreground focus-visible:opacity-100"
            >
              <PlusIcon className="size-3.5" />
            </button>
          }
        />
      </div>
      <ul className="grid gap-0.5">
        {entries.map(({ client }) => {
          const to = `/clients/${client.id}`;
          const current = pathname === to;
          return (
            <li key={client.id} className="group/entry relative">
              <Link
                to={to}
                aria-current={current ? 'page' : undefined}
                className={cn(sidebarLinkClass(current), 'pr-8')}
              >
                <span className="truncate">{client.name}</span>
              </Link>
              <StarToggle
                clientId={client.id}
                starred={client.starred}
                className="absolute top-1/2 right-1 -translate-y-1/2 opacity-0 group-hover/entry:opacity-100 focus-visible:opacity-100 group-focus-within/entry:opacity-100"
              />
            </li>
          );
        })}
      </ul>
      {hasMore && (
        <Link to="/clients" className={sidebarLinkClass(false)}>
          {formatMessage(t.allClients, { count: all.length })}
        </Link>
      )}
      {clients.isSuccess && all.length === 0 && (
        <Link to="/clients" className={sidebarLinkClass(false)}>
          {t.addFirst}
        </Link>
      )}
    </section>
  );
}
