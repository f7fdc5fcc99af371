import type { Member } from '../api/records/membership';
import { queryKeys } from '../api/query-keys';

/** The members list a row belongs to: its client's team, or the organisation's own people. */
export function membersKeyOf(member: Pick<Member, 'clientId'>) {
  return member.clientId ? queryKeys.clientMembers(member.clientId) : queryKeys.organizationMembers;
}
