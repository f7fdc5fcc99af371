import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = {
  title: 'All files',
  description: 'The folder and file browser of the organisation: folders, files, uploads and moves.',
};
const nl = {
  title: 'Alle bestanden',
  description: 'De map- en bestandsbrowser van de organisatie: mappen, bestanden, uploads en verplaatsen.',
};

/** Placeholder until this screen is built. */
export function FilesRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
