import { useT } from '../foundation/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Client projects', description: 'The projects of this client.' };
const nl = { title: 'Projecten van de klant', description: 'De projecten van deze klant.' };

/** Placeholder until this screen is built. */
export function ClientProjectsRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
