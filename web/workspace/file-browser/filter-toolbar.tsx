import { CheckIcon, ChevronDownIcon, ChevronRightIcon, ListFilterIcon, XIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { formatMessage } from '../../foundation/base/format-message';
import type { ShareStatus } from '../../api/records/sharing';
import { ShareStatusPill } from '../../shared/sharing/share-status-pill';
import { Button } from '../../ui/button';
import { Input } from '../../ui/input';
import { Popover, PopoverContent, PopoverTrigger } from '../../ui/popover';
import { FILTER_KEYS, type FilterKey, type FilterOptions, type FilterSelection } from './browser-filters';
import type { BrowserTexts } from './browser-texts';

export interface FilterToolbarProps {
  options: FilterOptions;
  selection: FilterSelection;
  onToggle: (key: FilterKey, value: string) => void;
  onClearAll: () => void;
  texts: BrowserTexts;
  /** The add or upload button at the toolbar's right. */
  end?: ReactNode;
}

function filterLabel(key: FilterKey, texts: BrowserTexts): string {
  return { project: texts.project, status: texts.status, type: texts.filterType, uploader: texts.filterUploader }[key];
}

/** The flat list's "Filters" button, the chips of the chosen values and "Clear all". */
export function FilterToolbar({ options, selection, onToggle, onClearAll, texts, end }: FilterToolbarProps) {
  const offered = FILTER_KEYS.filter((key) => options[key].length > 0);
  const activeCount = FILTER_KEYS.filter((key) => selection[key].length > 0).length;
  const [expanded, setExpanded] = useState<FilterKey | null>(null);
  const chips = FILTER_KEYS.flatMap((key) =>
    selection[key].map((value) => ({
      key,
      value,
      label: options[key].find((option) => option.value === value)?.label ?? value,
    })),
  );

  return (
    <div className="flex flex-col gap-2" data-testid="filter-toolbar">
      <div className="flex items-center justify-between gap-2">
        {offered.length > 0 ? (
          <Popover onOpenChange={(open) => !open && setExpanded(null)}>
            <PopoverTrigger asChild>
              <Button variant="outline" size="sm">
                <ListFilterIcon aria-hidden="true" />
                {texts.filters}
                {activeCount > 0 && (
                  <span className="rounded-full bg-primary px-1.5 text-[10px] text-primary-foreground tabular-nums">
                    {activeCount}
                  </span>
                )}
              </Button>
            </PopoverTrigger>
            <PopoverContent>
              <div className="flex flex-col gap-1">
                {offered.map((key) => (
                  <FilterSection
                    key={key}
                    filterKey={key}
                    label={filterLabel(key, texts)}
                    options={options[key]}
                    selected={selection[key]}
                    expanded={expanded === key}
                    onExpand={() => setExpanded(expanded === key ? null : key)}
                    onToggle={(value) => onToggle(key, value)}
                    texts={texts}
                  />
                ))}
              </div>
            </PopoverContent>
          </Popover>
        ) : (
          <span />
        )}
        {end}
      </div>
      {chips.length > 0 && (
        <div className="flex flex-wrap items-center gap-2">
          {chips.map((chip) => (
            <Button
              key={`${chip.key}:${chip.value}`}
              variant="secondary"
              size="sm"
              className="rounded-full"
              aria-label={formatMessage(texts.removeFilter, { value: chip.label })}
              onClick={() => onToggle(chip.key, chip.value)}
            >
              {chip.label}
              <XIcon aria-hidden="true" className="size-3" />
            </Button>
          ))}
          <Button variant="link" size="sm" onClick={onClearAll}>
            {texts.clearAll}
          </Button>
        </div>
      )}
    </div>
  );
}

function FilterSection({
  filterKey,
  label,
  options,
  selected,
  expanded,
  onExpand,
  onToggle,
  texts,
}: {
  filterKey: FilterKey;
  label: string;
  options: FilterOptions[FilterKey];
  selected: readonly string[];
  expanded: boolean;
  onExpand: () => void;
  onToggle: (value: string) => void;
  texts: BrowserTexts;
}) {
  const [query, setQuery] = useState('');
  const needle = query.toLowerCase();
  const shown = options.filter((option) => option.label.toLowerCase().includes(needle));
  const summary =
    selected.length === 1
      ? (options.find((option) => option.value === selected[0])?.label ?? selected[0])
      : selected.length > 1
        ? formatMessage(texts.someSelected, { count: selected.length })
        : null;
  const Chevron = expanded ? ChevronDownIcon : ChevronRightIcon;
  const listId = `filter-${filterKey}-options`;

  return (
    <div className="flex flex-col">
      <button
        type="button"
        className="flex w-full cursor-pointer items-center justify-between gap-2 rounded-sm px-2 py-1.5 text-sm hover:bg-accent"
        aria-expanded={expanded}
        aria-controls={listId}
        onClick={onExpand}
      >
        <span className="flex items-center gap-1.5 font-medium">
          <Chevron aria-hidden="true" className="size-3.5" />
          {label}
        </span>
        {summary && <span className="truncate text-xs text-muted-foreground">{summary}</span>}
      </button>
      {expanded && (
        <div id={listId} className="flex flex-col gap-1 px-2 pt-1 pb-2">
          <Input
            className="h-8"
            aria-label={formatMessage(texts.searchField, { field: label.toLowerCase() })}
            placeholder={formatMessage(texts.searchField, { field: label.toLowerCase() })}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
          {shown.length === 0 ? (
            <p className="px-1 py-1 text-sm text-muted-foreground">{texts.noMatches}</p>
          ) : (
            <ul className="max-h-60 overflow-y-auto" aria-label={label}>
              {shown.map((option) => {
                const isSelected = selected.includes(option.value);
                return (
                  <li key={option.value}>
                    <button
                      type="button"
                      aria-pressed={isSelected}
                      className="flex w-full cursor-pointer items-center gap-2 rounded-sm px-1 py-1 text-left text-sm hover:bg-accent"
                      onClick={() => onToggle(option.value)}
                    >
                      <span className="flex size-4 items-center justify-center">
                        {isSelected && <CheckIcon aria-hidden="true" className="size-3.5" />}
                      </span>
                      {filterKey === 'status' ? <ShareStatusPill status={option.value as ShareStatus} /> : option.label}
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
