/** The signed-in user's organisation. */
export interface Organization {
  id: string;
  name: string;
  /** The first label of the portal address. */
  slug: string;
  storageUsageBytes: number;
  storageLimitBytes: number;
  hasPendingStorageIncreaseRequest: boolean;
}

export interface Branding {
  /** "#" and six hexadecimal digits; null when none is set. */
  primaryColor: string | null;
  /** Where the current logo can be shown from; null without a logo. */
  logoUrl: string | null;
  logoFileName: string | null;
}

/** Where and how the bytes of a new logo are sent. */
export interface LogoUploadTicket {
  uploadUrl: string;
  method: string;
  headers: Record<string, string>;
  storageKey: string;
}

export interface CustomDomain {
  hostname: string;
  /** `pending` until the DNS records are confirmed; any other value counts as verified. */
  verificationStatus: 'pending' | 'verified' | (string & {});
  /** Name of the CNAME record to create. */
  recordName: string;
  /** Name of the TXT record to create. */
  verificationRecordName: string;
  /** Value of the TXT record. */
  verificationToken: string;
}
