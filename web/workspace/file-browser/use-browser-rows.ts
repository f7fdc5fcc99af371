import { useMemo } from 'react';
import type { PortalFile } from '@/api/records/files';
import type { ShareStatus } from '@/api/records/sharing';
import type { Locale } from '@/foundation/base/locale';
import { shareStatusLabel } from '@/shared/sharing/share-status';
import { applyFilters, buildFilterOptions, hasActiveFilter, readFilterSelection } from './browser-filters';
import { sortRows, type SortState } from './browser-sort';
import type { BrowserTexts } from './browser-texts';
import { toolbarFiltersOf } from './toolbar-filters';
import type { BrowserContents } from './use-browser-contents';

export const withoutClientUploads = (files: readonly PortalFile[]) =>
  files.filter((file) => file.uploadedByRole !== 'client');

/** The rows the browser shows: the listed files through the flat list's filters, in the chosen order. */
export function useBrowserRows({
  contents,
  flat,
  filtersShown,
  searchParams,
  sort,
  texts,
  locale,
}: {
  contents: BrowserContents;
  flat: boolean;
  /** Only the flat list's toolbar offers filters; a long folder need not be read for them. */
  filtersShown: boolean;
  searchParams: URLSearchParams;
  sort: SortState;
  texts: BrowserTexts;
  locale: Locale;
}) {
  const collator = useMemo(() => new Intl.Collator(locale), [locale]);
  // Client uploads are listed on the upload tabs, not in a folder view.
  const listedFiles = useMemo(
    () => (flat ? contents.files : withoutClientUploads(contents.files)),
    [flat, contents.files],
  );
  const filterOptions = useMemo(
    () => buildFilterOptions(filtersShown ? listedFiles : [], filterLabelsOf(texts, locale), collator),
    [filtersShown, listedFiles, texts, locale, collator],
  );
  const filterSelection = useMemo(
    () => readFilterSelection(searchParams, filterOptions),
    [searchParams, filterOptions],
  );
  const toolbarFilters = useMemo(() => toolbarFiltersOf(filterOptions, texts), [filterOptions, texts]);
  const filtered = filtersShown && hasActiveFilter(filterSelection);
  const shownFiles = useMemo(
    () => (filtered ? applyFilters(listedFiles, filterSelection) : listedFiles),
    [filtered, listedFiles, filterSelection],
  );
  const rows = useMemo(
    () => sortRows(contents.folders, shownFiles, sort, collator),
    [contents.folders, shownFiles, sort, collator],
  );
  return { rows, filtered, filterSelection, toolbarFilters };
}

function filterLabelsOf(texts: BrowserTexts, locale: Locale) {
  const status = (value: ShareStatus) => shareStatusLabel(value, locale).label;
  return {
    status: { draft: status('draft'), shared_for_review: status('shared_for_review'), shared: status('shared') },
    category: {
      archive: texts.categoryArchive,
      audio: texts.categoryAudio,
      design: texts.categoryDesign,
      document: texts.categoryDocument,
      image: texts.categoryImage,
      video: texts.categoryVideo,
    },
  };
}
