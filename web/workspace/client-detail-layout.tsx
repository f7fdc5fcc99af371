import { Navigate, Outlet } from 'react-router';
import { usePortalMembership } from '../foundation/portal-context';
import { useT } from '../foundation/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Client', description: 'The client page: its projects and its people.' };
const nl = { title: 'Klant', description: 'De klantpagina: de projecten en de mensen.' };

/** Placeholder until this screen is built. */
export function ClientDetailLayout() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return (
    <div className="flex flex-col gap-6">
      <PlannedScreen title={t.title} description={t.description} />
      <Outlet context={membership} />
    </div>
  );
}
