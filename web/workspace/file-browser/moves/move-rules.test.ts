import { describe, expect, it } from 'vitest';
import type { Folder, PortalFile } from '@/api/records/files';
import {
  destinationsOffered,
  dialogFolderId,
  findNameClash,
  keepBothName,
  mayMoveHere,
  nextDropTarget,
  type MoveTarget,
  type MoveWay,
} from './move-rules';

const folder = (id: string): Folder => ({ id, name: id, isHome: false, clientId: null, projectId: null });
const file = (id: string, name: string, uploadedByRole: 'admin' | 'client' = 'admin'): PortalFile => ({
  id,
  name,
  mimeType: 'application/pdf',
  sizeBytes: 1,
  lastModifiedAt: '',
  currentVersionId: `${id}-v1`,
  shareStatus: null,
  reviewDecision: null,
  uploadedByRole,
  createdBy: 'u1',
  ownerName: 'Ann',
  folderId: 'dest',
});
const movingFolder = (id: string, sourceFolderId: string | null = 'root'): MoveTarget => ({
  id,
  name: id,
  type: 'folder',
  sourceFolderId,
});
const movingFile = (id: string, name: string, sourceFolderId: string | null = 'root'): MoveTarget => ({
  id,
  name,
  type: 'file',
  sourceFolderId,
});

describe('the destinations the move dialog offers', () => {
  const listed = [folder('drafts'), folder('finals'), folder('archive')];

  it('leaves out the folder being moved, so nothing inside it can be reached', () => {
    expect(destinationsOffered(listed, movingFolder('finals')).map((entry) => entry.id)).toEqual(['drafts', 'archive']);
  });

  it('offers every subfolder when a file moves, even one named like the file', () => {
    expect(destinationsOffered(listed, movingFile('finals', 'finals'))).toEqual(listed);
  });

  it('shows the root until a folder is entered, then the last entered one', () => {
    expect(dialogFolderId('project', [])).toBe('project');
    expect(dialogFolderId(null, [])).toBeNull();
    expect(
      dialogFolderId('project', [
        { id: 'a', name: 'A' },
        { id: 'b', name: 'B' },
      ]),
    ).toBe('b');
  });

  const here: [what: string, target: MoveTarget, destination: string | null, allowed: boolean][] = [
    ['a file into another folder', movingFile('f', 'x.pdf', 'root'), 'drafts', true],
    ['a file into the folder it is in', movingFile('f', 'x.pdf', 'root'), 'root', false],
    ['a file to the top level, which holds no files', movingFile('f', 'x.pdf', 'root'), null, false],
    ['a folder into another folder', movingFolder('a', 'root'), 'drafts', true],
    ['a folder into itself', movingFolder('a', 'root'), 'a', false],
    ['a folder to the top level', movingFolder('a', 'root'), null, true],
    ['a folder into the folder it is in', movingFolder('a', 'root'), 'root', false],
  ];
  it.each(here)('"Move here" for %s: %s', (_what, target, destination, allowed) => {
    expect(mayMoveHere(target, destination)).toBe(allowed);
  });
});

describe('the clash decision', () => {
  const cases: [what: string, way: MoveWay, files: PortalFile[], clashWith: string | undefined][] = [
    ['no file of that name', 'dialog', [file('a', 'other.pdf')], undefined],
    ['an agency file of that name', 'dialog', [file('a', 'x.pdf')], 'a'],
    ['an agency file of that name', 'drop', [file('a', 'x.pdf')], 'a'],
    ["a client's upload of that name", 'dialog', [file('c', 'x.pdf', 'client')], 'c'],
    ["a client's upload of that name", 'drop', [file('c', 'x.pdf', 'client')], undefined],
    ['the moved file itself', 'dialog', [file('moved', 'x.pdf')], undefined],
    ['a name that differs only in case', 'drop', [file('a', 'X.pdf')], undefined],
  ];
  it.each(cases)('%s, by %s', (_what, way, files, clashWith) => {
    expect(findNameClash({ id: 'moved', name: 'x.pdf' }, files, way)?.id).toBe(clashWith);
  });

  it('"Keep both" takes the first numbered name free among all files there', () => {
    const there = [file('a', 'x.pdf'), file('b', 'x (1).pdf'), file('c', 'x (3).pdf', 'client')];
    expect(keepBothName('x.pdf', there)).toBe('x (2).pdf');
    expect(keepBothName('x (3).pdf', there)).toBe('x (3) (1).pdf');
  });
});

describe('keyboard steps between drop targets', () => {
  // Crumbs in a line above the table, then folder rows.
  const targets = [
    { id: 'row:b', top: 200, left: 0 },
    { id: 'crumb:project', top: 10, left: 0 },
    { id: 'row:a', top: 150, left: 0 },
    { id: 'crumb:drafts', top: 10, left: 120 },
  ];
  const cases: [current: string | null, direction: 'forward' | 'backward', next: string][] = [
    [null, 'forward', 'crumb:project'],
    [null, 'backward', 'row:b'],
    ['crumb:project', 'forward', 'crumb:drafts'],
    ['crumb:drafts', 'forward', 'row:a'],
    ['row:a', 'backward', 'crumb:drafts'],
    ['row:b', 'forward', 'row:b'],
    ['crumb:project', 'backward', 'crumb:project'],
    ['gone', 'forward', 'crumb:project'],
  ];
  it.each(cases)('from %s %s → %s', (current, direction, next) => {
    expect(nextDropTarget(targets, current, direction)).toBe(next);
  });

  it('has nowhere to go without targets', () => {
    expect(nextDropTarget([], null, 'forward')).toBeNull();
  });
});
