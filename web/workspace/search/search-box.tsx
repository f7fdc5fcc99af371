import { SearchIcon, XIcon } from 'lucide-react';
import { useId, useRef, useState, type KeyboardEvent } from 'react';
import { Link, useNavigate } from 'react-router';
import type { Membership } from '../../api/records/membership';
import { useT } from '../../foundation/base/use-t';
import { cn } from '../../ui/cn';
import { Popover, PopoverAnchor, PopoverContent } from '../../ui/popover';
import { SearchHitContent } from './search-hit-row';
import { BOX_LIMIT, BOX_SHOWN_HITS, SEARCH_PAUSE_MS, searchHitView } from './search-hit-view';
import { searchTextsEn, searchTextsNl } from './search-texts';
import { useSearchHits } from './use-search-hits';
import { useTypingPause } from './use-typing-pause';

const en = {
  ...searchTextsEn,
  label: 'Search',
  clear: 'Clear search',
  searching: 'Searching…',
  noResults: 'No results',
  showAll: 'Show all results',
};
const nl = {
  ...searchTextsNl,
  label: 'Zoeken',
  clear: 'Zoekopdracht wissen',
  searching: 'Bezig met zoeken…',
  noResults: 'Geen resultaten',
  showAll: 'Alle resultaten tonen',
};

/** The search field of the portal's chrome, dropping down the first hits as the user types. */
export function SearchBox({ membership }: { membership: Membership }) {
  const t = useT(en, nl);
  const navigate = useNavigate();
  const listId = useId();
  const field = useRef<HTMLInputElement>(null);
  const [text, setText] = useState('');
  const [query, setQuery] = useState('');
  const [engaged, setEngaged] = useState(false);
  const [highlight, setHighlight] = useState({ query: '', row: 0 });
  const pause = useTypingPause(setQuery, SEARCH_PAUSE_MS);
  const { hits, loading } = useSearchHits(query, BOX_LIMIT);

  const shown = hits.slice(0, BOX_SHOWN_HITS);
  const views = shown.map((hit) => searchHitView(hit, membership.role === 'admin', t));
  // The first row is highlighted whenever the query changes.
  const row = highlight.query === query ? Math.min(highlight.row, Math.max(shown.length - 1, 0)) : 0;
  const open = engaged && query.trim() !== '';
  const listed = open && !loading && shown.length > 0;

  const moveTo = (next: number) => setHighlight({ query, row: next });
  const reset = () => {
    pause.cancel();
    setText('');
    setQuery('');
    setEngaged(false);
    field.current?.blur();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const { key } = event;
    if (key !== 'ArrowDown' && key !== 'ArrowUp' && key !== 'Enter' && key !== 'Escape') return;
    if (key === 'Escape') {
      setEngaged(false);
      field.current?.blur();
      return;
    }
    if (!open) {
      if (query.trim() !== '' && shown.length > 0) {
        event.preventDefault();
        setEngaged(true);
      }
      return;
    }
    if (!listed) return;
    event.preventDefault();
    if (key === 'ArrowDown') moveTo(Math.min(row + 1, shown.length - 1));
    if (key === 'ArrowUp') moveTo(Math.max(row - 1, 0));
    if (key === 'Enter') {
      const target = views[row]!.to;
      reset();
      void navigate(target);
    }
  };

  return (
    <Popover open={open}>
      <PopoverAnchor asChild>
        <div className="relative w-full max-w-72">
          <SearchIcon
            aria-hidden="true"
            className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground"
          />
          <input
            ref={field}
            type="text"
            role="combobox"
            aria-label={t.label}
            aria-expanded={open}
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={listed ? `${listId}-${row}` : undefined}
            autoComplete="off"
            spellCheck={false}
            placeholder={t.placeholder}
            value={text}
            onChange={(event) => {
              setText(event.target.value);
              setEngaged(true);
              pause.restart(event.target.value);
            }}
            onFocus={() => setEngaged(true)}
            onKeyDown={onKeyDown}
            className="flex h-9 w-full min-w-0 rounded-md border border-input bg-background py-1 pr-8 pl-8 text-sm shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
          />
          {text !== '' && (
            <button
              type="button"
              aria-label={t.clear}
              className="absolute top-1/2 right-1.5 flex size-6 -translate-y-1/2 items-center justify-center rounded-sm text-muted-foreground hover:text-foreground"
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => {
                pause.cancel();
                setText('');
                setQuery('');
                field.current?.focus();
              }}
            >
              <XIcon aria-hidden="true" className="size-3.5" />
            </button>
          )}
        </div>
      </PopoverAnchor>
      <PopoverContent
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => event.preventDefault()}
        onEscapeKeyDown={() => {
          setEngaged(false);
          field.current?.blur();
        }}
        onInteractOutside={(event) => {
          if (field.current?.parentElement?.contains(event.target as Node)) {
            event.preventDefault();
          } else {
            setEngaged(false);
          }
        }}
        onMouseDown={(event) => event.preventDefault()}
        className="w-[max(var(--radix-popover-trigger-width),18rem)] p-1"
        data-testid="search-drop-down"
      >
        {loading && <p className="px-2 py-1.5 text-sm text-muted-foreground">{t.searching}</p>}
        {!loading && shown.length === 0 && <p className="px-2 py-1.5 text-sm text-muted-foreground">{t.noResults}</p>}
        {listed && (
          <div role="listbox" id={listId} aria-label={t.label}>
            {shown.map((hit, index) => (
              <Link
                key={`${hit.type}-${hit.id}`}
                id={`${listId}-${index}`}
                role="option"
                aria-selected={index === row}
                to={views[index]!.to}
                tabIndex={-1}
                onMouseEnter={() => moveTo(index)}
                onClick={reset}
                className={cn(
                  'flex items-center gap-2 rounded-sm px-2 py-1.5',
                  index === row && 'bg-accent text-accent-foreground',
                )}
              >
                <SearchHitContent hit={hit} view={views[index]!} highlighted={index === row} />
              </Link>
            ))}
          </div>
        )}
        {listed && hits.length > BOX_SHOWN_HITS && (
          <Link
            to={`/search?q=${encodeURIComponent(query)}`}
            tabIndex={-1}
            onClick={reset}
            className="mt-1 block rounded-sm border-t px-2 py-1.5 text-sm font-medium hover:bg-accent"
          >
            {t.showAll}
          </Link>
        )}
      </PopoverContent>
    </Popover>
  );
}
