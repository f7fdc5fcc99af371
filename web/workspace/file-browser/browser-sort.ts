import type { Folder, PortalFile } from '@/api/records/files';

export type SortKey = 'name' | 'lastModifiedAt' | 'size';
export type SortDirection = 'asc' | 'desc';
export interface SortState {
  key: SortKey;
  dir: SortDirection;
}

/** The columns a header click can sort by; `size` is reached through the address only. */
export type SortableColumn = 'name' | 'lastModifiedAt';

export const DEFAULT_SORT: SortState = { key: 'name', dir: 'asc' };

const SORT_KEYS: readonly string[] = ['name', 'lastModifiedAt', 'size'] satisfies SortKey[];

export function isDefaultSort(sort: SortState): boolean {
  return sort.key === DEFAULT_SORT.key && sort.dir === DEFAULT_SORT.dir;
}

/** The sort the address asks for; anything unknown falls back to name ascending. */
export function readSort(params: URLSearchParams): SortState {
  const key = params.get('sort');
  if (key === null || !SORT_KEYS.includes(key)) return DEFAULT_SORT;
  const dir = params.get('dir');
  return { key: key as SortKey, dir: dir === 'desc' ? 'desc' : 'asc' };
}

/** Writes the sort into the parameters; the default leaves both keys out. */
export function writeSort(params: URLSearchParams, sort: SortState): void {
  if (isDefaultSort(sort)) {
    params.delete('sort');
    params.delete('dir');
  } else {
    params.set('sort', sort.key);
    params.set('dir', sort.dir);
  }
}

/**
 * What a click on a column header leads to. "Name" goes from descending to ascending and from
 * anything else to descending; another column goes descending, then ascending, then back to the
 * default.
 */
export function nextSort(current: SortState, column: SortableColumn): SortState {
  if (column === 'name')
    return current.key === 'name' && current.dir === 'desc' ? DEFAULT_SORT : { key: 'name', dir: 'desc' };
  if (current.key !== column) return { key: column, dir: 'desc' };
  return current.dir === 'desc' ? { key: column, dir: 'asc' } : DEFAULT_SORT;
}

/** A row of the table; `key` tells folders and files apart even if their ids were equal. */
export type BrowserRow =
  { kind: 'folder'; key: string; folder: Folder } | { kind: 'file'; key: string; file: PortalFile };

type SortValue = string | number | undefined;

export const folderRowKey = (folder: Pick<Folder, 'id'>) => `folder:${folder.id}`;
export const fileRowKey = (file: Pick<PortalFile, 'id'>) => `file:${file.id}`;

function sortValue(row: BrowserRow, key: SortKey): SortValue {
  if (key === 'name') return row.kind === 'folder' ? row.folder.name : row.file.name;
  if (row.kind === 'folder') return undefined;
  if (key === 'size') return Number.isFinite(row.file.sizeBytes) ? row.file.sizeBytes : undefined;
  return row.file.lastModifiedAt || undefined;
}

/**
 * Folders and files in display order. Ascending puts folders first, descending files first.
 * Within a group, present keys compare by the locale's collation (names, ISO timestamps) or as
 * numbers (sizes); a missing key goes last in both directions; equal keys keep the server's order.
 */
export function sortRows(
  folders: readonly Folder[],
  files: readonly PortalFile[],
  sort: SortState,
  collator: Intl.Collator,
): BrowserRow[] {
  const descending = sort.dir === 'desc';
  const compare = (a: SortValue, b: SortValue): number => {
    if (a === undefined || b === undefined) return a === b ? 0 : a === undefined ? 1 : -1;
    const order = typeof a === 'number' && typeof b === 'number' ? a - b : collator.compare(String(a), String(b));
    return descending ? -order : order;
  };
  const sortGroup = (rows: BrowserRow[]) => {
    const keyed = rows.map((row) => ({ row, value: sortValue(row, sort.key) }));
    // Array sort is stable, so equal keys keep the server's order.
    keyed.sort((a, b) => compare(a.value, b.value));
    return keyed.map(({ row }) => row);
  };
  const folderRows = sortGroup(folders.map((folder) => ({ kind: 'folder', key: folderRowKey(folder), folder })));
  const fileRows = sortGroup(files.map((file) => ({ kind: 'file', key: fileRowKey(file), file })));
  return descending ? [...fileRows, ...folderRows] : [...folderRows, ...fileRows];
}
