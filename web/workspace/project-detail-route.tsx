import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Project', description: 'The client project with its folders and files.' };
const nl = { title: 'Project', description: 'Het klantproject met de mappen en bestanden.' };

/** Placeholder until this screen is built. */
export function ProjectDetailRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
