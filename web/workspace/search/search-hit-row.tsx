import { BriefcaseIcon, FileIcon, FolderKanbanIcon, UserIcon, type LucideIcon } from 'lucide-react';
import type { SearchHit } from '../../api/records/search';
import type { SearchHitView } from './search-hit-view';

const TYPE_ICONS: Record<SearchHit['type'], LucideIcon> = {
  file: FileIcon,
  project: FolderKanbanIcon,
  client: BriefcaseIcon,
  member: UserIcon,
};

/** A hit's icon, name and subtitle, as the box and the results page show it. */
export function SearchHitContent({ hit, view }: { hit: SearchHit; view: SearchHitView }) {
  const Icon = TYPE_ICONS[hit.type];
  return (
    <>
      <Icon aria-hidden="true" className="size-4 shrink-0 text-muted-foreground" />
      <span className="flex min-w-0 flex-col">
        <span className="truncate text-sm font-medium">{hit.name}</span>
        <span className="truncate text-xs text-muted-foreground">{view.subtitle}</span>
      </span>
    </>
  );
}
