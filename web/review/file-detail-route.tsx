import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'File', description: 'The file page: preview, versions, comments, checks and sharing.' };
const nl = { title: 'Bestand', description: 'De bestandspagina: voorbeeld, versies, reacties, controles en delen.' };

/** Placeholder until this screen is built. */
export function FileDetailRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
