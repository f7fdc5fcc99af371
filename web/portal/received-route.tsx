import { Navigate } from 'react-router';
import { usePortalMembership } from '../shared/portal-membership';
import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Received', description: 'Files your clients have sent you.' };
const nl = { title: 'Ontvangen', description: 'Bestanden die je klanten je hebben gestuurd.' };

/** Placeholder until this screen is built. */
export function ReceivedRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'admin') return <Navigate to="/files" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
