import type { PortalFile } from '@/api/records/files';
import type { ShareStatus } from '@/api/records/sharing';
import { fileCategoryOf, type FileCategory } from '@/shared/uploads/file-types';

export const FILTER_KEYS = ['project', 'status', 'type', 'uploader'] as const;
export type FilterKey = (typeof FILTER_KEYS)[number];

export interface FilterOption {
  value: string;
  label: string;
}

export type FilterOptions = Record<FilterKey, FilterOption[]>;
export type FilterSelection = Record<FilterKey, string[]>;

export interface FilterLabels {
  status: Record<ShareStatus, string>;
  category: Record<FileCategory, string>;
}

/** The value a file has for a filter, or null when it has none. */
export function filterValueOf(file: PortalFile, key: FilterKey): string | null {
  switch (key) {
    case 'project':
      return file.location?.projectId ?? null;
    case 'status':
      return file.shareStatus;
    case 'type':
      return fileCategoryOf(file.name, file.mimeType);
    case 'uploader':
      return file.ownerName || null;
  }
}

const byValue = (a: FilterOption, b: FilterOption) => (a.value < b.value ? -1 : a.value > b.value ? 1 : 0);

/**
 * The options of each filter, built from the listed files: projects by label, the rest by value.
 * A filter without options is not offered.
 */
export function buildFilterOptions(
  files: readonly PortalFile[],
  labels: FilterLabels,
  collator: Intl.Collator,
): FilterOptions {
  const found = Object.fromEntries(FILTER_KEYS.map((key) => [key, new Map<string, string>()])) as Record<
    FilterKey,
    Map<string, string>
  >;
  for (const file of files) {
    for (const key of FILTER_KEYS) {
      const value = filterValueOf(file, key);
      if (value === null || found[key].has(value)) continue;
      found[key].set(value, optionLabel(file, key, value, labels));
    }
  }
  const options = (key: FilterKey) => [...found[key]].map(([value, label]) => ({ value, label }));
  return {
    project: options('project').sort((a, b) => collator.compare(a.label, b.label)),
    status: options('status').sort(byValue),
    type: options('type').sort(byValue),
    uploader: options('uploader').sort(byValue),
  };
}

function optionLabel(file: PortalFile, key: FilterKey, value: string, labels: FilterLabels): string {
  if (key === 'project') return file.location?.projectName ?? value;
  if (key === 'status') return labels.status[value as ShareStatus] ?? value;
  if (key === 'type') return labels.category[value as FileCategory] ?? value;
  return value;
}

/** The selected values the address holds, keeping only those among the current options. */
export function readFilterSelection(params: URLSearchParams, options: FilterOptions): FilterSelection {
  const selection = {} as FilterSelection;
  for (const key of FILTER_KEYS) {
    const offered = new Set(options[key].map((option) => option.value));
    selection[key] = [...new Set(params.getAll(key))].filter((value) => offered.has(value));
  }
  return selection;
}

export function hasActiveFilter(selection: FilterSelection): boolean {
  return FILTER_KEYS.some((key) => selection[key].length > 0);
}

/** Values of one filter are alternatives; different filters all apply. */
export function applyFilters(files: readonly PortalFile[], selection: FilterSelection): readonly PortalFile[] {
  const active = FILTER_KEYS.filter((key) => selection[key].length > 0);
  if (active.length === 0) return files;
  return files.filter((file) =>
    active.every((key) => {
      const value = filterValueOf(file, key);
      return value !== null && selection[key].includes(value);
    }),
  );
}

/** One value added or removed, as a change to the address's parameters. */
export function toggleFilterValue(params: URLSearchParams, key: FilterKey, value: string): void {
  const values = params.getAll(key);
  params.delete(key);
  const next = values.includes(value) ? values.filter((entry) => entry !== value) : [...values, value];
  for (const entry of next) params.append(key, entry);
}

export function clearFilters(params: URLSearchParams): void {
  for (const key of FILTER_KEYS) params.delete(key);
}
