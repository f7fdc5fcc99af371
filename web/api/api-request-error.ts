import type { Locale } from '@/foundation/base/locale';
import { isApiErrorBody, type ApiError, type ApiResult } from './api-error';
import { API_ERROR_MESSAGES, type ApiErrorCode } from './api-error-messages';

export { formatStorageSize } from './storage-size';
export { API_ERROR_CODES, type ApiErrorCode } from './api-error-messages';

function isKnownCode(code: unknown): code is ApiErrorCode {
  return typeof code === 'string' && Object.hasOwn(API_ERROR_MESSAGES, code);
}

/**
 * The user-facing text of a server error in the given language. A code outside the message
 * table fails with "Unreachable case: " and the error's JSON text.
 */
export function apiErrorMessage(error: ApiError, locale: Locale): string {
  const code: unknown = typeof error === 'object' && error !== null ? error.code : undefined;
  if (!isKnownCode(code)) {
    throw new Error(`Unreachable case: ${JSON.stringify(error)}`);
  }
  const text: string | ((error: ApiError) => string) = API_ERROR_MESSAGES[code][locale];
  return typeof text === 'function' ? text(error) : text;
}

/**
 * A server error raised by a failed read. Its message is fixed in the language current when it
 * was made.
 */
export class ApiRequestError extends Error {
  readonly code: ApiErrorCode;

  constructor(error: ApiError, locale: Locale) {
    super(apiErrorMessage(error, locale));
    this.name = 'ApiRequestError';
    this.code = error.code;
  }
}

/** Returns a result unchanged, or raises the `ApiRequestError` of an error body. */
export function unwrapApiResult<T>(result: ApiResult<T>, locale: Locale): T {
  if (isApiErrorBody(result)) {
    throw new ApiRequestError(result.error, locale);
  }
  return result;
}

const MISSING_OR_FORBIDDEN: ReadonlySet<ApiErrorCode> = new Set(['file_not_found', 'folder_not_found', 'forbidden']);

/** True when a read failed because the item is gone or the user may not see it. */
export function isMissingOrForbidden(error: unknown): boolean {
  return error instanceof ApiRequestError && MISSING_OR_FORBIDDEN.has(error.code);
}
