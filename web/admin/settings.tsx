import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Account', description: 'Your name, email address, language, appearance and signed-in devices.' };
const nl = { title: 'Account', description: 'Je naam, e-mailadres, taal, weergave en ingelogde apparaten.' };

/** Placeholder until this screen is built. */
export function Settings() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
