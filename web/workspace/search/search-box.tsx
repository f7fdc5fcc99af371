import { SearchIcon, XIcon } from 'lucide-react';
import { Link } from 'react-router';
import type { Membership } from '@/api/records/membership';
import { useT } from '@/foundation/base/use-t';
import { cn } from '@/ui/cn';
import { Popover, PopoverAnchor, PopoverContent } from '@/ui/popover';
import { SearchHitContent } from './search-hit-row';
import { BOX_SHOWN_HITS } from './search-hit-view';
import { searchTextsEn, searchTextsNl } from './search-texts';
import { useSearchBox } from './use-search-box';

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

type SearchBoxState = ReturnType<typeof useSearchBox>;
type SearchBoxTexts = typeof en;

/** The search field of the portal's chrome, dropping down the first hits as the user types. */
export function SearchBox({ membership }: { membership: Membership }) {
  const t = useT(en, nl);
  const box = useSearchBox(membership, t);
  return (
    <Popover open={box.open}>
      <PopoverAnchor asChild>
        <div className="relative w-full max-w-72">
          <SearchField box={box} t={t} />
        </div>
      </PopoverAnchor>
      <PopoverContent
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => event.preventDefault()}
        onEscapeKeyDown={box.dismiss}
        onInteractOutside={(event) => {
          if (box.field.current?.parentElement?.contains(event.target as Node)) {
            event.preventDefault();
          } else {
            box.dismiss();
          }
        }}
        onMouseDown={(event) => event.preventDefault()}
        className="w-[max(var(--radix-popover-trigger-width),18rem)] p-1"
        data-testid="search-drop-down"
      >
        {box.loading && <p className="px-2 py-1.5 text-sm text-muted-foreground">{t.searching}</p>}
        {!box.loading && box.shown.length === 0 && (
          <p className="px-2 py-1.5 text-sm text-muted-foreground">{t.noResults}</p>
        )}
        {box.listed && <SearchHitList box={box} t={t} />}
      </PopoverContent>
    </Popover>
  );
}

/** The combobox field with its search icon and clear button. */
function SearchField({ box, t }: { box: SearchBoxState; t: SearchBoxTexts }) {
  const { field, listId, text, open, listed, row } = box;
  return (
    <>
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
        onChange={(event) => box.onType(event.target.value)}
        onFocus={box.engage}
        onKeyDown={box.onKeyDown}
        className="flex h-9 w-full min-w-0 rounded-md border border-input bg-background py-1 pr-8 pl-8 text-sm shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
      />
      {text !== '' && (
        <button
          type="button"
          aria-label={t.clear}
          className="absolute top-1/2 right-1.5 flex size-6 -translate-y-1/2 items-center justify-center rounded-sm text-muted-foreground hover:text-foreground"
          onMouseDown={(event) => event.preventDefault()}
          onClick={box.clear}
        >
          <XIcon aria-hidden="true" className="size-3.5" />
        </button>
      )}
    </>
  );
}

/** The first hits as options, and the link to all results when there are more. */
function SearchHitList({ box, t }: { box: SearchBoxState; t: SearchBoxTexts }) {
  const { listId, shown, views, row, hits, query } = box;
  return (
    <>
      <div role="listbox" id={listId} aria-label={t.label}>
        {shown.map((hit, index) => (
          <Link
            key={`${hit.type}-${hit.id}`}
            id={`${listId}-${index}`}
            role="option"
            aria-selected={index === row}
            to={views[index]!.to}
            tabIndex={-1}
            onMouseEnter={() => box.moveTo(index)}
            onClick={box.reset}
            className={cn(
              'flex items-center gap-2 rounded-sm px-2 py-1.5',
              index === row && 'bg-accent text-accent-foreground',
            )}
          >
            <SearchHitContent hit={hit} view={views[index]!} highlighted={index === row} />
          </Link>
        ))}
      </div>
      {hits.length > BOX_SHOWN_HITS && (
        <Link
          to={`/search?q=${encodeURIComponent(query)}`}
          tabIndex={-1}
          onClick={box.reset}
          className="mt-1 block rounded-sm border-t px-2 py-1.5 text-sm font-medium hover:bg-accent"
        >
          {t.showAll}
        </Link>
      )}
    </>
  );
}
