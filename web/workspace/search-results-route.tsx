import { useT } from '../foundation/base/use-t';
import { PlannedScreen } from '../ui/planned-screen';

const en = { title: 'Search', description: 'Search results across folders and files.' };
const nl = { title: 'Zoeken', description: 'Zoekresultaten in mappen en bestanden.' };

/** Placeholder until this screen is built. */
export function SearchResultsRoute() {
  const t = useT(en, nl);
  return <PlannedScreen title={t.title} description={t.description} />;
}
