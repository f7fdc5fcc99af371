import type { ClientUpload, ClientUploadLocationSegment, FileCategory } from '@/api/records/client-uploads';

export type UploadSortColumn = 'name' | 'uploadedAt';

export interface UploadSort {
  column: UploadSortColumn;
  direction: 'asc' | 'desc';
}

/** Newest first. */
export const DEFAULT_UPLOAD_SORT: UploadSort = { column: 'uploadedAt', direction: 'desc' };

/**
 * The sort after a click on a column's header: "Name" starts Z to A and then flips; "Uploaded"
 * flips from newest first to oldest first, and from there goes back to the default.
 */
export function nextUploadSort(current: UploadSort, clicked: UploadSortColumn): UploadSort {
  if (clicked === 'name') {
    return { column: 'name', direction: current.column === 'name' && current.direction === 'desc' ? 'asc' : 'desc' };
  }
  if (current.column === 'uploadedAt' && current.direction === 'desc')
    return { column: 'uploadedAt', direction: 'asc' };
  return DEFAULT_UPLOAD_SORT;
}

/**
 * The entries in the sort's order (a new list). Names compare by the collator; upload times as
 * their ISO texts, with entries that have none after all others in both directions.
 */
export function sortUploads(
  entries: readonly ClientUpload[],
  sort: UploadSort,
  collator: Intl.Collator,
): ClientUpload[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  const compare =
    sort.column === 'name'
      ? (a: ClientUpload, b: ClientUpload) => sign * collator.compare(a.name, b.name)
      : (a: ClientUpload, b: ClientUpload) => {
          if (a.uploadedAt === null || b.uploadedAt === null) {
            return (a.uploadedAt === null ? 1 : 0) - (b.uploadedAt === null ? 1 : 0);
          }
          return sign * (a.uploadedAt < b.uploadedAt ? -1 : a.uploadedAt > b.uploadedAt ? 1 : 0);
        };
  return [...entries].sort(compare);
}

/** The first segment that is a project's root folder, if any. */
export function projectSegmentOf(location: readonly ClientUploadLocationSegment[]) {
  return location.find((segment) => segment.projectId !== null) ?? null;
}

/** What the location cell shows: nothing ("—"), plain text, or a link. */
export type LocationCell =
  { kind: 'none' } | { kind: 'text'; text: string } | { kind: 'link'; text: string; to: string };

const encode = encodeURIComponent;

/**
 * The agency sees the client, linked to the client uploads of the upload's project (or to the
 * client when there is no project); a client sees the whole path, linked to its project.
 */
export function locationCell(
  location: readonly ClientUploadLocationSegment[],
  variant: 'admin' | 'client',
): LocationCell {
  if (location.length === 0) return { kind: 'none' };
  const project = projectSegmentOf(location);
  if (variant === 'admin') {
    const client = location.find((segment) => segment.clientId !== null);
    if (!client?.clientId) return { kind: 'none' };
    const to = project?.projectId
      ? `/clients/${encode(client.clientId)}/projects/${encode(project.projectId)}?tab=clientUploads`
      : `/clients/${encode(client.clientId)}`;
    return { kind: 'link', text: client.name, to };
  }
  const text = location.map((segment) => segment.name).join(' / ');
  const first = location[0];
  if (first?.projectId) return { kind: 'link', text, to: `/projects/${encode(first.projectId)}` };
  return { kind: 'text', text };
}

/** The keys of the Received page's filters, in the toolbar's order. */
export type UploadFilterKey = 'project' | 'type' | 'uploader';

export type UploadFilterChoice = Readonly<Partial<Record<UploadFilterKey, readonly string[]>>>;

export interface UploadFilterOption {
  value: string;
  label: string;
}

export interface UploadFilter {
  key: UploadFilterKey;
  options: UploadFilterOption[];
}

/** An entry's value for a filter; null when it has none. */
export function uploadFilterValue(entry: ClientUpload, key: UploadFilterKey): string | null {
  if (key === 'project') return projectSegmentOf(entry.location)?.projectId ?? null;
  if (key === 'type') return entry.kind;
  return entry.uploadedByName || null;
}

/**
 * The filters the loaded entries offer, each only with at least one option: projects by their
 * root folder's name, categories, and uploaders' names, each sorted by label.
 */
export function buildUploadFilters(
  entries: readonly ClientUpload[],
  kindLabel: (kind: FileCategory) => string,
  collator: Intl.Collator,
): UploadFilter[] {
  const projects = new Map<string, string>();
  const kinds = new Set<FileCategory>();
  const uploaders = new Set<string>();
  for (const entry of entries) {
    const project = projectSegmentOf(entry.location);
    if (project?.projectId && !projects.has(project.projectId)) projects.set(project.projectId, project.name);
    kinds.add(entry.kind);
    if (entry.uploadedByName) uploaders.add(entry.uploadedByName);
  }
  const byLabel = (a: UploadFilterOption, b: UploadFilterOption) => collator.compare(a.label, b.label);
  const filters: UploadFilter[] = [
    { key: 'project', options: [...projects].map(([value, label]) => ({ value, label })).sort(byLabel) },
    {
      key: 'type',
      options: [...kinds].sort(collator.compare).map((kind) => ({ value: kind, label: kindLabel(kind) })),
    },
    { key: 'uploader', options: [...uploaders].map((name) => ({ value: name, label: name })).sort(byLabel) },
  ];
  return filters.filter((filter) => filter.options.length > 0);
}

/** Values within a filter widen, filters narrow; an entry without a value for a filter in use is out. */
export function filterUploads(entries: readonly ClientUpload[], choice: UploadFilterChoice): ClientUpload[] {
  const inUse = (Object.entries(choice) as [UploadFilterKey, readonly string[]][]).filter(
    ([, values]) => values.length > 0,
  );
  return entries.filter((entry) =>
    inUse.every(([key, values]) => {
      const value = uploadFilterValue(entry, key);
      return value !== null && values.includes(value);
    }),
  );
}

/** Adds the value to its filter's list, or takes it out when it is already there. */
export function toggleUploadFilter(
  choice: UploadFilterChoice,
  key: UploadFilterKey,
  value: string,
): UploadFilterChoice {
  const values = choice[key] ?? [];
  return {
    ...choice,
    [key]: values.includes(value) ? values.filter((chosen) => chosen !== value) : [...values, value],
  };
}

export function filtersInUse(choice: UploadFilterChoice): boolean {
  return Object.values(choice).some((values) => values.length > 0);
}
