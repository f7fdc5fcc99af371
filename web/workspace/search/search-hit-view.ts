import type { SearchHit } from '@/api/records/search';

/** The texts a hit's subtitle may need, in the user's language. */
export interface SearchHitTexts {
  project: string;
  client: string;
  admin: string;
  clientTeamMember: string;
}

export interface SearchHitView {
  to: string;
  subtitle: string;
}

/** Where a hit leads and what is written under its name; admins reach the agency's project page. */
export function searchHitView(hit: SearchHit, isAdmin: boolean, texts: SearchHitTexts): SearchHitView {
  switch (hit.type) {
    case 'file':
      return { to: `/files/file/${hit.id}`, subtitle: `${hit.clientName} · ${hit.projectName}` };
    case 'project':
      return isAdmin
        ? { to: `/clients/${hit.clientId}/projects/${hit.id}`, subtitle: hit.clientName }
        : { to: `/projects/${hit.id}`, subtitle: texts.project };
    case 'client':
      return { to: `/clients/${hit.id}`, subtitle: texts.client };
    case 'member':
      return { to: '/organization-settings', subtitle: hit.role === 'admin' ? texts.admin : texts.clientTeamMember };
  }
}

/** The order in which the results page shows its groups. */
export const SEARCH_HIT_TYPES = ['file', 'project', 'client', 'member'] as const satisfies readonly SearchHit['type'][];

/** The box asks for one hit more than it shows, to know whether there are more. */
export const BOX_SHOWN_HITS = 6;
export const BOX_LIMIT = BOX_SHOWN_HITS + 1;
export const PAGE_LIMIT = 50;
export const SEARCH_PAUSE_MS = 150;
