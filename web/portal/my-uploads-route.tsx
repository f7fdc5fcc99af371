import { Navigate } from 'react-router';
import { usePortalMembership } from '../shared/portal-membership';
import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Uploads', description: 'The files you have uploaded for the agency.' };
const nl = { title: 'Uploads', description: 'De bestanden die je voor het bureau hebt geüpload.' };

/** Placeholder until this screen is built. */
export function MyUploadsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  if (membership.role !== 'client') return <Navigate to="/files" replace />;
  return <PlannedScreen title={t.title} description={t.description} />;
}
