import { CheckIcon, ChevronDownIcon, ListFilterIcon, XIcon } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { cn } from '@/ui/cn';
import { Input } from '@/ui/input';
import { Popover, PopoverContent, PopoverTrigger } from '@/ui/popover';

const en = {
  filters: 'Filters',
  search: 'Search {field}…',
  noMatches: 'No matches',
  selected: '{count} selected',
  clearAll: 'Clear all',
  remove: 'remove',
};
const nl = {
  filters: 'Filters',
  search: 'Zoek {field}…',
  noMatches: 'Geen resultaten',
  selected: '{count} geselecteerd',
  clearAll: 'Alles wissen',
  remove: 'verwijderen',
};

export interface ToolbarFilterOption {
  value: string;
  label: string;
  icon?: ReactNode;
  /** Shown in the list in place of the label (a status pill, say); it should read as the label does. */
  content?: ReactNode;
}

export interface ToolbarFilter {
  key: string;
  label: string;
  options: readonly ToolbarFilterOption[];
}

export interface FilterToolbarProps {
  /** The filters to offer, in order; a filter without options is left out. */
  filters: readonly ToolbarFilter[];
  /** The chosen values of each filter key. */
  selected: Readonly<Partial<Record<string, readonly string[]>>>;
  /** Adds the value to its filter, or removes it when already chosen. */
  onToggle: (key: string, value: string) => void;
  onClearAll: () => void;
  /** Content at the toolbar's right end, such as an add button. */
  end?: ReactNode;
}

/**
 * A "Filters" button listing the filters (one expanded at a time, with a search over its
 * options), then a chip per chosen value and "Clear all".
 */
export function FilterToolbar({ filters, selected, onToggle, onClearAll, end }: FilterToolbarProps) {
  const t = useT(en, nl);
  const shown = filters.filter((filter) => filter.options.length > 0);
  const [expanded, setExpanded] = useState<string | null>(null);
  const chosen = (key: string) => selected[key] ?? [];
  const filtersInUse = shown.filter((filter) => chosen(filter.key).length > 0).length;
  const chips = shown.flatMap((filter) =>
    chosen(filter.key).map((value) => ({
      filter,
      value,
      label: filter.options.find((option) => option.value === value)?.label ?? value,
    })),
  );

  return (
    <div className="grid gap-2" data-testid="filter-toolbar">
      <div className="flex items-center gap-2">
        {shown.length > 0 && (
          <Popover onOpenChange={(open) => open && setExpanded(null)}>
            <PopoverTrigger asChild>
              <Button variant="outline" size="sm">
                <ListFilterIcon aria-hidden="true" />
                {t.filters}
                {filtersInUse > 0 && (
                  <span className="rounded-full bg-primary px-1.5 text-[10px] text-primary-foreground tabular-nums">
                    {filtersInUse}
                  </span>
                )}
              </Button>
            </PopoverTrigger>
            <PopoverContent className="grid gap-1">
              {shown.map((filter) => (
                <FilterSection
                  key={filter.key}
                  filter={filter}
                  chosen={chosen(filter.key)}
                  expanded={expanded === filter.key}
                  onExpand={() => setExpanded(expanded === filter.key ? null : filter.key)}
                  onToggle={(value) => onToggle(filter.key, value)}
                />
              ))}
            </PopoverContent>
          </Popover>
        )}
        {end && <div className="ml-auto">{end}</div>}
      </div>
      {chips.length > 0 && (
        <div className="flex flex-wrap items-center gap-2">
          {chips.map(({ filter, value, label }) => (
            <Button
              key={`${filter.key}:${value}`}
              variant="secondary"
              size="sm"
              className="h-7 rounded-full"
              onClick={() => onToggle(filter.key, value)}
            >
              {filter.label}: {label}
              <span className="sr-only">, {t.remove}</span>
              <XIcon aria-hidden="true" className="size-3" />
            </Button>
          ))}
          <Button variant="ghost" size="sm" className="h-7" onClick={onClearAll}>
            {t.clearAll}
          </Button>
        </div>
      )}
    </div>
  );
}

function FilterSection({
  filter,
  chosen,
  expanded,
  onExpand,
  onToggle,
}: {
  filter: ToolbarFilter;
  chosen: readonly string[];
  expanded: boolean;
  onExpand: () => void;
  onToggle: (value: string) => void;
}) {
  const t = useT(en, nl);
  const listId = useId();
  const [search, setSearch] = useState('');
  const needle = search.toLowerCase();
  const matches = filter.options.filter((option) => option.label.toLowerCase().includes(needle));
  const [onlyChosen] = chosen;
  const summary =
    chosen.length === 1
      ? (filter.options.find((option) => option.value === onlyChosen)?.label ?? onlyChosen)
      : chosen.length > 1
        ? formatMessage(t.selected, { count: chosen.length })
        : null;

  return (
    <div className="grid gap-1">
      <button
        type="button"
        aria-expanded={expanded}
        aria-controls={expanded ? listId : undefined}
        onClick={onExpand}
        className="flex items-center justify-between gap-2 rounded-sm px-2 py-1.5 text-sm font-medium hover:bg-accent"
      >
        <span>{filter.label}</span>
        <span className="flex items-center gap-1 text-xs text-muted-foreground">
          {summary}
          <ChevronDownIcon
            aria-hidden="true"
            className={cn('size-3.5 transition-transform', expanded && 'rotate-180')}
          />
        </span>
      </button>
      {expanded && (
        <div id={listId} className="grid gap-1 px-1 pb-1">
          <Input
            value={search}
            placeholder={formatMessage(t.search, { field: filter.label.toLowerCase() })}
            aria-label={formatMessage(t.search, { field: filter.label.toLowerCase() })}
            onChange={(event) => setSearch(event.target.value)}
            className="h-8"
          />
          {matches.length === 0 ? (
            <p className="px-2 py-1.5 text-sm text-muted-foreground">{t.noMatches}</p>
          ) : (
            <ul className="grid max-h-56 gap-0.5 overflow-y-auto" aria-label={filter.label}>
              {matches.map((option) => {
                const isChosen = chosen.includes(option.value);
                return (
                  <li key={option.value}>
                    <button
                      type="button"
                      role="checkbox"
                      aria-checked={isChosen}
                      onClick={() => onToggle(option.value)}
                      className="flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-left text-sm hover:bg-accent"
                    >
                      <CheckIcon aria-hidden="true" className={cn('size-4', !isChosen && 'invisible')} />
                      {option.icon}
                      {option.content ?? <span className="truncate">{option.label}</span>}
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
