import { useT } from '../foundation/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Projects', description: 'The list of projects with their clients and status.' };
const nl = { title: 'Projecten', description: 'Het overzicht van projecten met hun klanten en status.' };

/** Placeholder until this screen is built. */
export function ProjectsRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
