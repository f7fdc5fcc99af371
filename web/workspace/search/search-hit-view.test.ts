import { describe, expect, it } from 'vitest';
import type { SearchHit } from '@/api/records/search';
import { searchHitView } from './search-hit-view';
import { searchTextsEn } from './search-texts';

const file: SearchHit = { type: 'file', id: 'f1', name: 'Poster.pdf', clientName: 'Acme Co', projectName: 'Spring' };
const project: SearchHit = { type: 'project', id: 'p1', name: 'Spring', clientId: 'c1', clientName: 'Acme Co' };
const client: SearchHit = { type: 'client', id: 'c1', name: 'Acme Co' };
const admin: SearchHit = { type: 'member', id: 'm1', name: 'Ada', role: 'admin' };
const clientUser: SearchHit = { type: 'member', id: 'm2', name: 'Cleo', role: 'client' };
const staffMember: SearchHit = { type: 'member', id: 'm3', name: 'Milo', role: 'member' };

describe('searchHitView', () => {
  it.each([
    ['a file, for an admin', file, true, '/files/file/f1', 'Acme Co · Spring'],
    ['a file, for a client user', file, false, '/files/file/f1', 'Acme Co · Spring'],
    ['a project, for an admin', project, true, '/clients/c1/projects/p1', 'Acme Co'],
    ['a project, for anyone else', project, false, '/projects/p1', 'Project'],
    ['a client', client, true, '/clients/c1', 'Client'],
    ['an admin member', admin, false, '/organization-settings', 'Admin'],
    ['a client user', clientUser, true, '/organization-settings', 'Client team member'],
    ['a staff member', staffMember, true, '/organization-settings', 'Client team member'],
  ])('%s', (_case, hit, isAdmin, to, subtitle) => {
    expect(searchHitView(hit, isAdmin, searchTextsEn)).toEqual({ to, subtitle });
  });
});
