import { useCallback, useEffect, useMemo, useRef } from 'react';
import { useSearchParams } from 'react-router';
import { clearFilters, toggleFilterValue, type FilterKey } from './browser-filters';
import { nextSort, readSort, writeSort, type SortableColumn } from './browser-sort';

/** The browser's state kept in the address: the sort order and the flat list's filters. */
export function useBrowserSearch() {
  const [searchParams, setSearchParams] = useSearchParams();

  // Several changes in one moment (a burst of filter clicks) become one change of the address.
  // Changes build on the last written parameters, which a render may not have caught up with.
  // The change renders at once instead of as a transition: a click on a header or a chip should
  // paint its result in the next frame, not in slices between other work.
  const pendingChanges = useRef<((params: URLSearchParams) => void)[]>([]);
  const latestParams = useRef(searchParams);
  useEffect(() => {
    latestParams.current = searchParams;
  }, [searchParams]);
  const changeSearch = useCallback(
    (change: (params: URLSearchParams) => void) => {
      pendingChanges.current.push(change);
      if (pendingChanges.current.length > 1) return;
      queueMicrotask(() => {
        const changes = pendingChanges.current;
        pendingChanges.current = [];
        const next = new URLSearchParams(latestParams.current);
        for (const apply of changes) apply(next);
        latestParams.current = next;
        setSearchParams(next, { flushSync: true });
      });
    },
    [setSearchParams],
  );

  const sort = useMemo(() => readSort(searchParams), [searchParams]);
  return {
    searchParams,
    sort,
    onSort: (column: SortableColumn) => changeSearch((params) => writeSort(params, nextSort(readSort(params), column))),
    toggleFilter: (key: string, value: string) =>
      changeSearch((params) => toggleFilterValue(params, key as FilterKey, value)),
    clearAllFilters: () => changeSearch(clearFilters),
  };
}
