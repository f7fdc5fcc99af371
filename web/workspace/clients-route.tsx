import { Navigate } from 'react-router';
import { usePortalMembership } from '../foundation/portal-context';
import { useT } from '../foundation/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Clients', description: "The agency's clients, with their projects and people." };
const nl = { title: 'Klanten', description: 'De klanten van het bureau, met hun projecten en mensen.' };

/** Placeholder until this screen is built. */
export function ClientsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
