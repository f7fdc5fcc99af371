import { describe, expect, it } from 'vitest';
import type { ClientUpload, ClientUploadLocationSegment } from '@/api/records/client-uploads';
import {
  DEFAULT_UPLOAD_SORT,
  buildUploadFilters,
  filterUploads,
  locationCell,
  nextUploadSort,
  sortUploads,
  toggleUploadFilter,
  type UploadSort,
} from './client-upload-rules';

const clientRoot = (name = 'Acme'): ClientUploadLocationSegment => ({ name, clientId: 'c1', projectId: null });
const projectRoot = (name: string, projectId: string): ClientUploadLocationSegment => ({
  name,
  clientId: null,
  projectId,
});
const folder = (name: string): ClientUploadLocationSegment => ({ name, clientId: null, projectId: null });

const upload = (id: string, fields: Partial<ClientUpload> = {}): ClientUpload => ({
  id,
  name: `${id}.pdf`,
  kind: 'document',
  createdBy: 'u1',
  uploadedByName: 'Pat',
  currentVersionId: `v-${id}`,
  sizeBytes: 10,
  uploadedAt: '2026-03-01T10:00:00Z',
  location: [clientRoot(), projectRoot('Spring', 'p1')],
  ...fields,
});

const collator = new Intl.Collator('en');
const ids = (entries: readonly ClientUpload[]) => entries.map((entry) => entry.id);

describe('sorting uploads', () => {
  it.each<[UploadSort, 'name' | 'uploadedAt', UploadSort]>([
    [DEFAULT_UPLOAD_SORT, 'name', { column: 'name', direction: 'desc' }],
    [{ column: 'name', direction: 'desc' }, 'name', { column: 'name', direction: 'asc' }],
    [{ column: 'name', direction: 'asc' }, 'name', { column: 'name', direction: 'desc' }],
    [DEFAULT_UPLOAD_SORT, 'uploadedAt', { column: 'uploadedAt', direction: 'asc' }],
    [{ column: 'uploadedAt', direction: 'asc' }, 'uploadedAt', DEFAULT_UPLOAD_SORT],
    [{ column: 'name', direction: 'asc' }, 'uploadedAt', DEFAULT_UPLOAD_SORT],
  ])('from %j a click on %s gives %j', (current, column, next) => {
    expect(nextUploadSort(current, column)).toEqual(next);
  });

  const entries = [
    upload('a', { name: 'b-roll.mp4', uploadedAt: '2026-03-02T09:00:00Z' }),
    upload('b', { name: 'Älpha.pdf', uploadedAt: null }),
    upload('c', { name: 'zebra.png', uploadedAt: '2026-03-03T09:00:00Z' }),
    upload('d', { name: 'Apple.pdf', uploadedAt: null }),
    upload('e', { name: 'memo.txt', uploadedAt: '2026-01-05T09:00:00Z' }),
  ];

  it.each<[UploadSort, string[]]>([
    [{ column: 'uploadedAt', direction: 'desc' }, ['c', 'a', 'e', 'b', 'd']],
    [{ column: 'uploadedAt', direction: 'asc' }, ['e', 'a', 'c', 'b', 'd']],
    [{ column: 'name', direction: 'asc' }, ['b', 'd', 'a', 'e', 'c']],
    [{ column: 'name', direction: 'desc' }, ['c', 'e', 'a', 'd', 'b']],
  ])('%j orders %j, entries without a time last both ways', (sort, order) => {
    expect(ids(sortUploads(entries, sort, collator))).toEqual(order);
  });
});

describe('the location cell', () => {
  it.each<[string, ClientUploadLocationSegment[], 'admin' | 'client', unknown]>([
    ['empty, agency', [], 'admin', { kind: 'none' }],
    ['empty, client', [], 'client', { kind: 'none' }],
    ['no client segment, agency', [projectRoot('Spring', 'p1')], 'admin', { kind: 'none' }],
    [
      'client and project, agency',
      [clientRoot(), projectRoot('Spring', 'p1'), folder('Drafts')],
      'admin',
      { kind: 'link', text: 'Acme', to: '/clients/c1/projects/p1?tab=clientUploads' },
    ],
    ['client only, agency', [clientRoot()], 'admin', { kind: 'link', text: 'Acme', to: '/clients/c1' }],
    [
      'project first, client',
      [projectRoot('Spring', 'p 1'), folder('Drafts')],
      'client',
      { kind: 'link', text: 'Spring / Drafts', to: '/projects/p%201' },
    ],
    [
      'client root first, client',
      [clientRoot(), projectRoot('Spring', 'p1')],
      'client',
      { kind: 'text', text: 'Acme / Spring' },
    ],
  ])('%s', (_case, location, variant, expected) => {
    expect(locationCell(location, variant)).toEqual(expected);
  });
});

describe('the Received filters', () => {
  const entries = [
    upload('a', { kind: 'image', uploadedByName: 'Robin', location: [clientRoot(), projectRoot('Website', 'p2')] }),
    upload('b', { kind: 'document', uploadedByName: 'Pat' }),
    upload('c', { kind: 'image', uploadedByName: 'Pat' }),
    upload('d', { kind: 'video', uploadedByName: null, location: [] }),
    upload('e', { kind: 'document', uploadedByName: 'Sam' }),
  ];

  it('offers the projects, types and uploaders found, each sorted by label', () => {
    const kindLabel = (kind: string) => kind.toUpperCase();
    expect(buildUploadFilters(entries, kindLabel, collator)).toEqual([
      {
        key: 'project',
        options: [
          { value: 'p1', label: 'Spring' },
          { value: 'p2', label: 'Website' },
        ],
      },
      {
        key: 'type',
        options: [
          { value: 'document', label: 'DOCUMENT' },
          { value: 'image', label: 'IMAGE' },
          { value: 'video', label: 'VIDEO' },
        ],
      },
      {
        key: 'uploader',
        options: ['Pat', 'Robin', 'Sam'].map((name) => ({ value: name, label: name })),
      },
    ]);
    expect(buildUploadFilters([upload('x', { uploadedByName: null, location: [] })], String, collator)).toEqual([
      { key: 'type', options: [{ value: 'document', label: 'document' }] },
    ]);
  });

  it.each<[string, Parameters<typeof filterUploads>[1], string[]]>([
    ['nothing chosen', {}, ['a', 'b', 'c', 'd', 'e']],
    ['an emptied filter', { uploader: [] }, ['a', 'b', 'c', 'd', 'e']],
    ['two uploaders widen', { uploader: ['Pat', 'Robin'] }, ['a', 'b', 'c']],
    ['a type then narrows', { uploader: ['Pat', 'Robin'], type: ['image'] }, ['a', 'c']],
    ['a project leaves out entries without one', { project: ['p1'] }, ['b', 'c', 'e']],
    ['nothing left', { uploader: ['Sam'], type: ['image'] }, []],
  ])('%s', (_case, choice, shown) => {
    expect(ids(filterUploads(entries, choice))).toEqual(shown);
  });

  it('adds a chosen value and takes it out again', () => {
    const once = toggleUploadFilter({}, 'uploader', 'Pat');
    expect(once).toEqual({ uploader: ['Pat'] });
    expect(toggleUploadFilter(toggleUploadFilter(once, 'uploader', 'Sam'), 'uploader', 'Pat')).toEqual({
      uploader: ['Sam'],
    });
  });
});
