import type { MemberRole } from './membership';

/** One hit of a search; the fields depend on its type. */
export type SearchHit =
  | { type: 'file'; id: string; name: string; clientName: string; projectName: string }
  | { type: 'project'; id: string; name: string; clientId: string; clientName: string }
  | { type: 'client'; id: string; name: string }
  | { type: 'member'; id: string; name: string; role: MemberRole };

export interface SearchOptions {
  /** The most hits wanted; absent or 0 leaves it to the server. */
  limit?: number;
}
