/** What a member may do beyond viewing files. */
export interface MemberPermissions {
  comment: boolean;
  download: boolean;
  upload: boolean;
}

export type MemberRole = 'admin' | 'member' | 'client';

/** The signed-in user's place in the current organisation portal. */
export interface Membership {
  role: MemberRole;
  userId: string;
  /** For client users: the client they belong to. */
  clientId: string | null;
  permissions: MemberPermissions;
}

/**
 * One person of the organisation or of a client, or a pending invitation (`status` `pending`).
 * `listMembers` and `listClientMembers` answer rows of this shape.
 */
export interface Member {
  id: string;
  /** Absent when the person has not given a name; the email stands in for it. */
  name: string | null;
  email: string;
  role: MemberRole;
  /** Set for a client's user; null for the organisation's own people. */
  clientId: string | null;
  /** `pending` until the invitation is accepted; any other value is active. */
  status: 'pending' | (string & {});
  permissions: MemberPermissions;
}

/** One row of a client's team. */
export type ClientMember = Member;

/** What `inviteMember` is sent. */
export type Invitation =
  | { role: 'member'; email: string; name: string; permissions: MemberPermissions }
  | {
      role: 'client';
      clientId: string;
      email: string;
      name: string;
      permissions: MemberPermissions;
    };
