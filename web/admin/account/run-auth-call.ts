import { mapAuthError } from '@/api/map-auth-error';
import type { Locale } from '@/foundation/base/locale';
import type { AuthAnswer } from './account-operations';

export type AuthOutcome<T> = { ok: true; data: T | null | undefined } | { ok: false; message: string };

/**
 * Runs one authentication call: an error answer becomes the text of its code (else the
 * fallback); a call that fails without an answer gives the fallback too, so no button is left
 * in its working state.
 */
export async function runAuthCall<T>(
  call: () => Promise<AuthAnswer<T>>,
  locale: Locale,
  fallback: string,
): Promise<AuthOutcome<T>> {
  try {
    const answer = await call();
    if (answer.error) return { ok: false, message: mapAuthError(answer.error.code, locale, fallback) };
    return { ok: true, data: answer.data };
  } catch {
    return { ok: false, message: fallback };
  }
}
