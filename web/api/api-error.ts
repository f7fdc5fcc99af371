import type { ApiErrorCode } from './api-error-messages';

/** The error body of a failed server call: `{ "error": ApiError }`. */
export interface ApiError {
  code: ApiErrorCode;
  /** With `already_member`: the client the person already belongs to. */
  clientName?: string;
  /** With `storage_limit_exceeded` and `preflight_file_too_large`: the limit in bytes. */
  limitBytes?: number;
  [other: string]: unknown;
}

export interface ApiErrorBody {
  error: ApiError;
}

/** What every portal method answers: its result, or an error body. */
export type ApiResult<T> = T | ApiErrorBody;

/** The answer of a call whose result the user interface does not read beyond the error test. */
export type NotRead = { readonly [member: string]: unknown };

/** True for a JSON object holding the member `error`; arrays and other values are results. */
export function isApiErrorBody(value: unknown): value is ApiErrorBody {
  return typeof value === 'object' && value !== null && !Array.isArray(value) && 'error' in value;
}
