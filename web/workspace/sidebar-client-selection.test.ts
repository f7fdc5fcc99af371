import { describe, expect, it } from 'vitest';
import type { ClientListEntry } from '@/api/records/clients';
import { selectSidebarClients } from './sidebar-client-selection';

function clients(count: number, starred: number): ClientListEntry[] {
  // Listed in reverse so that the selection has to sort.
  return Array.from({ length: count }, (_, index) => {
    const n = count - index;
    const name = `Client ${String(n).padStart(2, '0')}`;
    return { client: { id: `c${n}`, name, starred: n > count - starred, folderId: `f${n}` }, teamMembers: [] };
  });
}

const names = (entries: ClientListEntry[]) => entries.map((entry) => entry.client.name);

describe('selectSidebarClients', () => {
  it.each([
    { count: 25, starred: 0, shown: 20, firstStarred: 0, hasMore: true },
    { count: 25, starred: 3, shown: 20, firstStarred: 3, hasMore: true },
    { count: 27, starred: 22, shown: 22, firstStarred: 22, hasMore: true },
    { count: 20, starred: 0, shown: 20, firstStarred: 0, hasMore: false },
    { count: 5, starred: 2, shown: 5, firstStarred: 2, hasMore: false },
  ])('$count clients with $starred starred show $shown', ({ count, starred, shown, firstStarred, hasMore }) => {
    const selection = selectSidebarClients(clients(count, starred), 'en');
    expect(selection.entries).toHaveLength(shown);
    expect(selection.hasMore).toBe(hasMore);
    expect(selection.entries.slice(0, firstStarred).every((entry) => entry.client.starred)).toBe(true);
    expect(selection.entries.slice(firstStarred).some((entry) => entry.client.starred)).toBe(false);
  });

  it('sorts starred and other clients by name each', () => {
    const selection = selectSidebarClients(clients(25, 3), 'en');
    expect(names(selection.entries).slice(0, 4)).toEqual(['Client 23', 'Client 24', 'Client 25', 'Client 01']);
    expect(names(selection.entries).at(-1)).toBe('Client 17');
  });

  it('compares names the way the locale does', () => {
    const entries = ['beta', 'Alpha', 'Ångström', 'zeta'].map((name, index) => ({
      client: { id: String(index), name, starred: false, folderId: '' },
      teamMembers: [],
    }));
    expect(names(selectSidebarClients(entries, 'en').entries)).toEqual(['Alpha', 'Ångström', 'beta', 'zeta']);
  });
});
