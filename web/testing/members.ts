import type { Member } from '@/api/records/membership';

/** A member record for tests: an active client user unless the fields say otherwise. */
export const member = (fields: Partial<Member>): Member => ({
  id: 'm1',
  name: 'Pat Lee',
  email: 'pat@example.test',
  role: 'client',
  clientId: 'c1',
  status: 'active',
  permissions: { comment: true, download: false, upload: false },
  ...fields,
});
