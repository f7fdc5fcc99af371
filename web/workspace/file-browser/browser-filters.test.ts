import { describe, expect, it } from 'vitest';
import type { PortalFile } from '@/api/records/files';
import {
  applyFilters,
  buildFilterOptions,
  readFilterSelection,
  toggleFilterValue,
  type FilterLabels,
} from './browser-filters';

const LABELS: FilterLabels = {
  status: { draft: 'Draft', shared_for_review: 'In review', shared: 'Shared' },
  category: {
    archive: 'Archive',
    audio: 'Audio',
    design: 'Design',
    document: 'Document',
    image: 'Image',
    video: 'Video',
  },
};

const file = (id: string, fields: Partial<PortalFile>): PortalFile => ({
  id,
  name: `${id}.pdf`,
  mimeType: 'application/pdf',
  sizeBytes: 1,
  lastModifiedAt: '',
  currentVersionId: 'v',
  shareStatus: null,
  reviewDecision: null,
  uploadedByRole: 'admin',
  createdBy: 'u1',
  ownerName: 'Ada',
  folderId: 'f',
  location: null,
  ...fields,
});

const inProject = (projectId: string, projectName: string) => ({
  clientId: 'c',
  clientFolderId: 'cf',
  projectId,
  projectFolderId: `pf-${projectId}`,
  projectName,
});

const FILES = [
  file('brief', { shareStatus: 'shared', location: inProject('p2', 'Zebra launch'), ownerName: 'Zoe' }),
  file('hero', {
    name: 'hero.png',
    mimeType: 'image/png',
    shareStatus: 'draft',
    location: inProject('p1', 'Autumn'),
  }),
  file('tool', { name: 'tool.exe', mimeType: 'application/x-msdownload', location: inProject('p1', 'Autumn') }),
];
const collator = new Intl.Collator('en');
const options = buildFilterOptions(FILES, LABELS, collator);

describe('filter options', () => {
  it('are built from the listed files in their orders; files without a value add none', () => {
    expect(options).toEqual({
      project: [
        { value: 'p1', label: 'Autumn' },
        { value: 'p2', label: 'Zebra launch' },
      ],
      status: [
        { value: 'draft', label: 'Draft' },
        { value: 'shared', label: 'Shared' },
      ],
      type: [
        { value: 'document', label: 'Document' },
        { value: 'image', label: 'Image' },
      ],
      uploader: [
        { value: 'Ada', label: 'Ada' },
        { value: 'Zoe', label: 'Zoe' },
      ],
    });
  });
});

describe('filtering by the address', () => {
  it.each([
    ['nothing selected keeps all', '', ['brief', 'hero', 'tool']],
    ['values of one filter are alternatives', 'status=draft&status=shared', ['brief', 'hero']],
    ['different filters all apply', 'project=p1&type=image', ['hero']],
    ['a file without the value does not pass', 'type=document', ['brief']],
    ['an unknown value is ignored', 'status=shared_for_review', ['brief', 'hero', 'tool']],
    ['an unknown value beside a known one', 'status=bogus&status=draft', ['hero']],
  ])('%s', (_case, query, ids) => {
    const selection = readFilterSelection(new URLSearchParams(query), options);
    expect(applyFilters(FILES, selection).map((entry) => entry.id)).toEqual(ids);
  });

  it('counts only known values as a selection', () => {
    const selection = readFilterSelection(new URLSearchParams('status=shared_for_review&uploader=Ada'), options);
    expect(selection).toEqual({ project: [], status: [], type: [], uploader: ['Ada'] });
  });

  it('adds and removes one value, keeping the other keys', () => {
    const params = new URLSearchParams('sort=size&status=draft');
    toggleFilterValue(params, 'status', 'shared');
    expect(params.getAll('status')).toEqual(['draft', 'shared']);
    toggleFilterValue(params, 'status', 'draft');
    expect(params.toString()).toBe('sort=size&status=shared');
  });
});
