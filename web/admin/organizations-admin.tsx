import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Organizations', description: 'Every organisation of the platform, to create and manage.' };
const nl = { title: 'Organisaties', description: 'Alle organisaties van het platform, om aan te maken en te beheren.' };

/** Placeholder until this screen is built. */
export function OrganizationsAdmin() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
