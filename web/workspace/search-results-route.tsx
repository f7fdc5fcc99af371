import { SearchIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import type { SearchHit } from '@/api/records/search';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { usePortalMembership } from '@/shared/portal-membership';
import { SearchHitContent } from './search/search-hit-row';
import { PAGE_LIMIT, SEARCH_HIT_TYPES, SEARCH_PAUSE_MS, searchHitView } from './search/search-hit-view';
import { searchTextsEn, searchTextsNl } from './search/search-texts';
import { useSearchHits } from './search/use-search-hits';
import { useTypingPause } from './search/use-typing-pause';

const en = {
  ...searchTextsEn,
  label: 'Search',
  resultsFor: 'Results for “{query}”',
  searchResults: 'Search results',
  searching: 'Searching…',
  noResultsFor: 'No results for “{query}”.',
  prompt: 'Search for a file, project, client, or team member.',
};
const nl = {
  ...searchTextsNl,
  label: 'Zoeken',
  resultsFor: 'Resultaten voor “{query}”',
  searchResults: 'Zoekresultaten',
  searching: 'Bezig met zoeken…',
  noResultsFor: 'Geen resultaten voor “{query}”.',
  prompt: 'Zoek een bestand, project, klant of teamlid.',
};

const TYPE_LABEL_KEYS = {
  file: 'fileType',
  project: 'projectType',
  client: 'clientType',
  member: 'memberType',
} as const satisfies Record<SearchHit['type'], keyof typeof en>;

/** The search page: up to 50 hits grouped by type, its query kept in the address's `q`. */
export function SearchResultsRoute() {
  const t = useT(en, nl);
  const membership = usePortalMembership();
  const [params, setParams] = useSearchParams();
  const addressQuery = params.get('q') ?? '';
  const [text, setText] = useState(addressQuery);
  const [query, setQuery] = useState(addressQuery);
  // The last `q` this page wrote or took, to tell an outside change from its own.
  const known = useRef(addressQuery);

  useEffect(() => {
    if (addressQuery === known.current) return;
    known.current = addressQuery;
    setText(addressQuery);
    setQuery(addressQuery);
  }, [addressQuery]);

  const pause = useTypingPause((settled) => {
    known.current = settled;
    setQuery(settled);
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        if (settled === '') next.delete('q');
        else next.set('q', settled);
        return next;
      },
      { replace: true },
    );
  }, SEARCH_PAUSE_MS);

  const { hits, loading } = useSearchHits(query, PAGE_LIMIT);
  const isAdmin = membership.role === 'admin';
  const groups = SEARCH_HIT_TYPES.map((type) => ({ type, hits: hits.filter((hit) => hit.type === type) })).filter(
    (group) => group.hits.length > 0,
  );

  let status: string | null = null;
  if (loading) status = t.searching;
  else if (query === '') status = t.prompt;
  else if (hits.length === 0) status = formatMessage(t.noResultsFor, { query });

  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6">
      <div className="relative">
        <SearchIcon
          aria-hidden="true"
          className="pointer-events-none absolute top-1/2 left-3 size-5 -translate-y-1/2 text-muted-foreground"
        />
        <input
          type="search"
          aria-label={t.label}
          autoComplete="off"
          placeholder={t.placeholder}
          value={text}
          onChange={(event) => {
            setText(event.target.value);
            pause.restart(event.target.value);
          }}
          className="flex h-12 w-full rounded-lg border border-input bg-background pr-4 pl-11 text-base shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring"
        />
      </div>
      <h1 className="text-2xl font-semibold">
        {query === '' ? t.searchResults : formatMessage(t.resultsFor, { query })}
      </h1>
      {status !== null && <p className="text-sm text-muted-foreground">{status}</p>}
      {!loading &&
        groups.map((group) => (
          <section key={group.type} className="flex flex-col gap-2" data-testid={`search-group-${group.type}`}>
            <h2 className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">
              {`${t[TYPE_LABEL_KEYS[group.type]]} (${group.hits.length})`}
            </h2>
            <ul className="divide-y rounded-lg border">
              {group.hits.map((hit) => {
                const view = searchHitView(hit, isAdmin, t);
                return (
                  <li key={hit.id}>
                    <Link to={view.to} className="flex items-center gap-3 px-4 py-3 hover:bg-muted/50">
                      <SearchHitContent hit={hit} view={view} />
                    </Link>
                  </li>
                );
              })}
            </ul>
          </section>
        ))}
    </div>
  );
}
