import type { AdminOrganization } from '@/api/records/platform';

export const BYTES_PER_GB = 1_073_741_824;
export const DEFAULT_STORAGE_LIMIT_BYTES = 10 * BYTES_PER_GB;

export type StorageLimitChoice = 'default' | 'custom';

export interface StorageLimitForm {
  choice: StorageLimitChoice;
  /** The number field's text, in whole GB. */
  gigabytes: string;
  /** Whether the number field was changed since the page opened. */
  edited: boolean;
}

type LimitFields = Pick<AdminOrganization, 'storageLimitBytes' | 'storageLimitOverrideBytes'>;

export function initialStorageLimitForm(organization: LimitFields): StorageLimitForm {
  return {
    choice: organization.storageLimitOverrideBytes === null ? 'default' : 'custom',
    gigabytes: String(Math.round(organization.storageLimitBytes / BYTES_PER_GB)),
    edited: false,
  };
}

/**
 * The field's text as a whole number of GB of at least 1; null for anything else (empty,
 * fractions, signs, letters), which the form refuses before sending.
 */
export function wholeGigabytes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isSafeInteger(value * BYTES_PER_GB) && value >= 1 ? value : null;
}

export type StorageLimitRequest = { ok: true; bytes: number | null } | { ok: false };

/**
 * The limit to send: null for the default; an untouched custom field keeps the stored override
 * byte for byte (it need not be whole GB); else the field's whole GB in bytes.
 */
export function storageLimitToSend(form: StorageLimitForm, organization: LimitFields): StorageLimitRequest {
  if (form.choice === 'default') return { ok: true, bytes: null };
  if (!form.edited && organization.storageLimitOverrideBytes !== null) {
    return { ok: true, bytes: organization.storageLimitOverrideBytes };
  }
  const gigabytes = wholeGigabytes(form.gigabytes);
  return gigabytes === null ? { ok: false } : { ok: true, bytes: gigabytes * BYTES_PER_GB };
}
