import { describe, expect, it } from 'vitest';
import type { FileLocation } from '@/api/records/files';
import { backTarget } from './back-target';

const inProject: FileLocation = { clientId: 'c1', clientFolderId: 'cf', projectId: 'p1', projectFolderId: 'pf' };
const clientOnly: FileLocation = { clientId: 'c1', clientFolderId: 'cf', projectId: '', projectFolderId: '' };

describe('the way back from the file page', () => {
  it.each([
    [
      'a returnTo path with its query',
      '?returnTo=%2Freceived%3Fsort%3Dname',
      null,
      'f9',
      true,
      '/received',
      'sort=name',
    ],
    ['a returnTo without a query', '?returnTo=%2Ffiles%2Fmine', null, 'f9', false, '/files/mine', ''],
    ['a returnTo of two slashes is ignored', '?returnTo=%2F%2Fevil.test', null, 'f9', false, '/files/f9', ''],
    ['a returnTo of slash backslash is ignored', '?returnTo=%2F%5Cevil.test', null, 'f9', false, '/files/f9', ''],
    [
      'a returnTo not starting with a slash is ignored',
      '?returnTo=https%3A%2F%2Fevil.test',
      null,
      'f9',
      false,
      '/files/f9',
      '',
    ],
    ['tabs and line breaks hiding two slashes', '?returnTo=%2F%09%2Fevil.test', null, 'f9', false, '/files/f9', ''],
    ['admin, file in the project folder', '', inProject, 'pf', true, '/clients/c1/projects/p1', ''],
    ['admin, file in a project subfolder', '', inProject, 'sub', true, '/clients/c1/projects/p1/sub', ''],
    ['admin, file in the client folder', '', clientOnly, 'cf', true, '/clients/c1', ''],
    ['admin, file in a client subfolder', '', clientOnly, 'sub', true, '/clients/c1/sub', ''],
    ['client, file in the project folder', '', inProject, 'pf', false, '/projects/p1', ''],
    ['client, file in a project subfolder', '', inProject, 'sub', false, '/projects/p1/sub', ''],
    ['client, no project', '', clientOnly, 'sub', false, '/files/sub', ''],
    ['no location', '', null, 'f9', true, '/files/f9', ''],
    ['no folder at all', '', null, '', true, '/files', ''],
    [
      'the browser query comes back without tab',
      '?sort=name&dir=desc&tab=preflight',
      inProject,
      'sub',
      true,
      '/clients/c1/projects/p1/sub',
      'sort=name&dir=desc',
    ],
  ] as const)('%s', (_, search, location, folderId, isAdmin, pathname, query) => {
    expect(backTarget(search, { folderId, location }, isAdmin)).toEqual({ pathname, search: query });
  });
});
