import { useT } from '../foundation/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Team', description: 'The team and its invitations.' };
const nl = { title: 'Team', description: 'Het team en de uitnodigingen.' };

/** Placeholder until this screen is built. */
export function OrganizationTeamTab() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
