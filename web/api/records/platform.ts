export type OwnerInviteStatus = 'not_sent' | 'sent' | 'legacy_sent' | 'activated' | (string & {});

/** An organisation as the platform administration lists and shows it. */
export interface AdminOrganization {
  id: string;
  name: string;
  slug: string;
  ownerEmail: string | null;
  ownerInviteStatus: OwnerInviteStatus;
  storageUsageBytes: number;
  /** The limit in force. */
  storageLimitBytes: number;
  /** The organisation's own limit; null when the default applies. */
  storageLimitOverrideBytes: number | null;
}

/** What acting as an organisation's administrator hands back. */
export interface Impersonation {
  /** The token of the `set-auth-token` response header; null when the server sent none. */
  desktopToken: string | null;
  slug: string;
}
