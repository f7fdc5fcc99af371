import type { ShareStatus } from '@/api/records/sharing';
import type { ToolbarFilter } from '@/shared/filter-toolbar';
import { ShareStatusPill } from '@/shared/sharing/share-status-pill';
import { FILTER_KEYS, type FilterKey, type FilterOptions } from './browser-filters';
import type { BrowserTexts } from './browser-texts';

function filterLabel(key: FilterKey, texts: BrowserTexts): string {
  return { project: texts.project, status: texts.status, type: texts.filterType, uploader: texts.filterUploader }[key];
}

/** The flat list's filters as the toolbar offers them; statuses show as the pills the rows wear. */
export function toolbarFiltersOf(options: FilterOptions, texts: BrowserTexts): ToolbarFilter[] {
  return FILTER_KEYS.map((key) => ({
    key,
    label: filterLabel(key, texts),
    options:
      key === 'status'
        ? options.status.map((option) => ({
            ...option,
            content: <ShareStatusPill status={option.value as ShareStatus} />,
          }))
        : options[key],
  }));
}
