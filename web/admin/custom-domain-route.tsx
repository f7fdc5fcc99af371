import { Navigate } from 'react-router';
import { usePortalMembership } from '../shared/portal-membership';
import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Custom domain', description: 'Connect the portal to a domain of your own.' };
const nl = { title: 'Eigen domein', description: 'Koppel het portaal aan een eigen domein.' };

/** Placeholder until this screen is built. */
export function CustomDomainRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/organization-settings/team" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
