import { Navigate } from 'react-router';
import { usePortalMembership } from '../shared/portal-membership';
import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Organization', description: "The organisation's name and storage." };
const nl = { title: 'Organisatie', description: 'De naam en opslag van de organisatie.' };

/** Placeholder until this screen is built. */
export function OrganizationSettingsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/organization-settings/team" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
