import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Organization', description: 'One organisation: its administrators, storage and impersonation.' };
const nl = { title: 'Organisatie', description: 'Eén organisatie: de beheerders, opslag en meekijken.' };

/** Placeholder until this screen is built. */
export function OrganizationDetailRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
