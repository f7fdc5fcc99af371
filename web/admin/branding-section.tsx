import { Navigate } from 'react-router';
import { usePortalMembership } from '../shared/portal-membership';
import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Branding', description: "The portal's brand colour and logo." };
const nl = { title: 'Branding', description: 'De merkkleur en het logo van het portaal.' };

/** Placeholder until this screen is built. */
export function BrandingSection() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/organization-settings/team" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
