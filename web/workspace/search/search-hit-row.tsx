import { BriefcaseIcon, FileIcon, FolderKanbanIcon, UserIcon, type LucideIcon } from 'lucide-react';
import type { SearchHit } from '@/api/records/search';
import { cn } from '@/ui/cn';
import type { SearchHitView } from './search-hit-view';

const TYPE_ICONS: Record<SearchHit['type'], LucideIcon> = {
  file: FileIcon,
  project: FolderKanbanIcon,
  client: BriefcaseIcon,
  member: UserIcon,
};

/**
 * A hit's icon, name and subtitle, as the box and the results page show it. On a highlighted row
 * (the accent, which takes the brand's tint) the subtitle takes the accent's own text colour,
 * since the muted grey does not read on every tint.
 */
export function SearchHitContent({
  hit,
  view,
  highlighted = false,
}: {
  hit: SearchHit;
  view: SearchHitView;
  highlighted?: boolean;
}) {
  const Icon = TYPE_ICONS[hit.type];
  const secondary = highlighted ? 'text-accent-foreground' : 'text-muted-foreground';
  return (
    <>
      <Icon aria-hidden="true" className={cn('size-4 shrink-0', secondary)} />
      <span className="flex min-w-0 flex-col">
        <span className="truncate text-sm font-medium">{hit.name}</span>
        <span className={cn('truncate text-xs', secondary)}>{view.subtitle}</span>
      </span>
    </>
  );
}
