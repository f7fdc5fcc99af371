import { describe, expect, it } from 'vitest';
import type { Folder, PortalFile } from '@/api/records/files';
import { DEFAULT_SORT, nextSort, readSort, sortRows, writeSort, type SortState } from './browser-sort';

const folder = (id: string, name: string): Folder => ({ id, name, isHome: false, clientId: null, projectId: null });
const file = (id: string, name: string, fields: Partial<PortalFile> = {}): PortalFile => ({
  id,
  name,
  mimeType: 'application/pdf',
  sizeBytes: 1,
  lastModifiedAt: '2026-01-01T00:00:00Z',
  currentVersionId: `v-${id}`,
  shareStatus: 'draft',
  reviewDecision: null,
  uploadedByRole: 'admin',
  createdBy: 'u1',
  ownerName: 'Ada',
  folderId: 'root',
  ...fields,
});

const folders = [folder('d2', 'beta'), folder('d1', 'Alpha')];
const files = [
  file('f1', 'b.pdf', { sizeBytes: 300, lastModifiedAt: '2026-03-01T10:00:00Z' }),
  file('f2', 'a.pdf', { sizeBytes: 100, lastModifiedAt: '' }),
  file('f3', 'C.pdf', { sizeBytes: 200, lastModifiedAt: '2026-02-01T10:00:00Z' }),
  file('f4', 'd.pdf', { sizeBytes: 200, lastModifiedAt: '2026-01-01T10:00:00Z' }),
];
const collator = new Intl.Collator('en');

describe('sortRows', () => {
  it.each<[string, SortState, string[]]>([
    ['name ascending: folders first, by collation', { key: 'name', dir: 'asc' }, ['d1', 'd2', 'f2', 'f1', 'f3', 'f4']],
    ['name descending: files first', { key: 'name', dir: 'desc' }, ['f4', 'f3', 'f1', 'f2', 'd2', 'd1']],
    // Folders have no size: they keep the server's order; equal sizes keep it too.
    ['size ascending', { key: 'size', dir: 'asc' }, ['d2', 'd1', 'f2', 'f3', 'f4', 'f1']],
    ['size descending', { key: 'size', dir: 'desc' }, ['f1', 'f3', 'f4', 'f2', 'd2', 'd1']],
    // A file without a date goes last both ways.
    ['date ascending', { key: 'lastModifiedAt', dir: 'asc' }, ['d2', 'd1', 'f4', 'f3', 'f1', 'f2']],
    ['date descending', { key: 'lastModifiedAt', dir: 'desc' }, ['f1', 'f3', 'f4', 'f2', 'd2', 'd1']],
  ])('%s', (_case, sort, ids) => {
    const rows = sortRows(folders, files, sort, collator);
    expect(rows.map((row) => (row.kind === 'folder' ? row.folder.id : row.file.id))).toEqual(ids);
  });

  it('uses the locale collation for names with accents and numbers', () => {
    const named = ['é.txt', 'e.txt', 'f.txt', 'z.txt'].map((name, index) => file(`n${index}`, name));
    const rows = sortRows([], named, DEFAULT_SORT, collator);
    expect(rows.map((row) => row.kind === 'file' && row.file.name)).toEqual(['e.txt', 'é.txt', 'f.txt', 'z.txt']);
  });
});

describe('sort in the address', () => {
  it.each<[string, SortState]>([
    ['', DEFAULT_SORT],
    ['sort=size&dir=asc', { key: 'size', dir: 'asc' }],
    ['sort=lastModifiedAt&dir=desc', { key: 'lastModifiedAt', dir: 'desc' }],
    ['sort=lastModifiedAt', { key: 'lastModifiedAt', dir: 'asc' }],
    ['sort=lastModifiedAt&dir=sideways', { key: 'lastModifiedAt', dir: 'asc' }],
    ['sort=owner&dir=desc', DEFAULT_SORT],
    ['dir=desc', DEFAULT_SORT],
  ])('"%s" reads as %o', (query, sort) => {
    expect(readSort(new URLSearchParams(query))).toEqual(sort);
  });

  it('writes a sort and removes both keys for the default, keeping other keys', () => {
    const params = new URLSearchParams('status=draft&tab=files');
    writeSort(params, { key: 'lastModifiedAt', dir: 'desc' });
    expect(params.toString()).toBe('status=draft&tab=files&sort=lastModifiedAt&dir=desc');
    writeSort(params, DEFAULT_SORT);
    expect(params.toString()).toBe('status=draft&tab=files');
  });
});

describe('nextSort', () => {
  it('cycles "Last modified" descending, ascending, then back to the default', () => {
    const first = nextSort(DEFAULT_SORT, 'lastModifiedAt');
    const second = nextSort(first, 'lastModifiedAt');
    const third = nextSort(second, 'lastModifiedAt');
    expect([first, second, third]).toEqual([
      { key: 'lastModifiedAt', dir: 'desc' },
      { key: 'lastModifiedAt', dir: 'asc' },
      DEFAULT_SORT,
    ]);
  });

  it.each<[SortState, SortState]>([
    [DEFAULT_SORT, { key: 'name', dir: 'desc' }],
    [{ key: 'name', dir: 'desc' }, DEFAULT_SORT],
    [
      { key: 'lastModifiedAt', dir: 'asc' },
      { key: 'name', dir: 'desc' },
    ],
    [
      { key: 'size', dir: 'desc' },
      { key: 'name', dir: 'desc' },
    ],
  ])('"Name" from %o goes to %o', (from, to) => {
    expect(nextSort(from, 'name')).toEqual(to);
  });

  it('"Last modified" from a size sort starts descending', () => {
    expect(nextSort({ key: 'size', dir: 'asc' }, 'lastModifiedAt')).toEqual({ key: 'lastModifiedAt', dir: 'desc' });
  });
});
