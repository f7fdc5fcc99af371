import { reportError } from '@/foundation/base/error-reporting';
import type { Locale } from '@/foundation/base/locale';
import { isApiErrorBody, type ApiError, type ApiResult } from './api-error';
import { apiErrorMessage } from './api-request-error';
import { NetworkError } from './network-error';

/** How a server call of an action ended: its result, or the message to show. */
export type ActionOutcome<T = unknown> =
  | { ok: true; value: T }
  /** `code` is the server's error code, absent when the call failed without an answer. */
  | { ok: false; message: string; code?: string };

/** The text of a server error; a code without a message is reported and shown as the internal error. */
export function errorMessageOf(error: ApiError, locale: Locale): string {
  try {
    return apiErrorMessage(error, locale);
  } catch (unknownCode) {
    reportError(unknownCode);
    return apiErrorMessage({ code: 'internal_error' }, locale);
  }
}

/**
 * Runs one server call of an action. An error answer becomes its message; a call that fails
 * without an answer (no connection, an unreadable answer) becomes `unreachable` when the action
 * has such a message for a lost connection, else the internal error's message, so that no action
 * is left waiting. Unexpected failures are reported.
 */
export async function runServerCall<T>(
  call: () => Promise<ApiResult<T>>,
  locale: Locale,
  unreachable?: string,
): Promise<ActionOutcome<T>> {
  try {
    const result = await call();
    return isApiErrorBody(result)
      ? { ok: false, message: errorMessageOf(result.error, locale), code: result.error.code }
      : { ok: true, value: result };
  } catch (error) {
    if (!(error instanceof NetworkError)) reportError(error);
    else if (unreachable) return { ok: false, message: unreachable };
    return { ok: false, message: errorMessageOf({ code: 'internal_error' }, locale) };
  }
}
