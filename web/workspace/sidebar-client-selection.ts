import type { ClientListEntry } from '@/api/records/clients';

export const SIDEBAR_CLIENT_LIMIT = 20;

export interface SidebarClientSelection {
  entries: ClientListEntry[];
  /** True when some clients did not fit, so the link to the whole list is shown. */
  hasMore: boolean;
}

/**
 * The sidebar's clients: every starred client by name, then the others by name as long as the
 * list holds fewer than 20 entries.
 */
export function selectSidebarClients(all: readonly ClientListEntry[], locale: string): SidebarClientSelection {
  const collator = new Intl.Collator(locale);
  const byName = (a: ClientListEntry, b: ClientListEntry) => collator.compare(a.client.name, b.client.name);
  const starred = all.filter((entry) => entry.client.starred).sort(byName);
  const others = all.filter((entry) => !entry.client.starred).sort(byName);
  const room = Math.max(0, SIDEBAR_CLIENT_LIMIT - starred.length);
  const shownOthers = others.slice(0, room);
  return { entries: [...starred, ...shownOthers], hasMore: shownOthers.length < others.length };
}
