import { useCallback, useRef, useState } from 'react';
import { isApiErrorBody, type ApiError, type ApiResult } from '../api/api-error';
import { apiErrorMessage } from '../api/api-request-error';
import { NetworkError } from '../api/network-error';
import { reportError } from '../foundation/error-reporting';
import type { Locale } from '../foundation/locale';
import { useLocale } from '../foundation/locale-provider';

export type ActionOutcome = { ok: true } | { ok: false; message: string };

function messageOf(error: ApiError, locale: Locale): string {
  try {
    return apiErrorMessage(error, locale);
  } catch (unknownCode) {
    reportError(unknownCode);
    return apiErrorMessage({ code: 'internal_error' }, locale);
  }
}

/**
 * Runs one server call of an action. An error answer becomes its message; a call that fails
 * without an answer (no connection, an unreadable answer) becomes the internal error's message,
 * so that no action is left waiting. Unexpected failures are reported.
 */
export async function performAction(call: () => Promise<ApiResult<unknown>>, locale: Locale): Promise<ActionOutcome> {
  try {
    const result = await call();
    return isApiErrorBody(result) ? { ok: false, message: messageOf(result.error, locale) } : { ok: true };
  } catch (error) {
    if (!(error instanceof NetworkError)) reportError(error);
    return { ok: false, message: messageOf({ code: 'internal_error' }, locale) };
  }
}

/** An action's sending state; a second run while one is under way is ignored (null). */
export function useAction() {
  const { locale } = useLocale();
  const [sending, setSending] = useState(false);
  const busy = useRef(false);
  const run = useCallback(
    async (call: () => Promise<ApiResult<unknown>>): Promise<ActionOutcome | null> => {
      if (busy.current) return null;
      busy.current = true;
      setSending(true);
      try {
        return await performAction(call, locale);
      } finally {
        busy.current = false;
        setSending(false);
      }
    },
    [locale],
  );
  return { sending, run };
}
