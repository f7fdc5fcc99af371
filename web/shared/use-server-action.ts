import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import type { ApiResult } from '../api/api-error';
import { refreshQueries } from '../api/refresh-queries';
import { keysToRefresh, type RefreshInput, type ServerAction } from '../api/refresh-rules';
import { runServerCall, type ActionOutcome } from '../api/run-server-call';
import { useLocale } from '../foundation/base/locale-provider';
import type { Locale } from '../foundation/base/locale';

export type { ActionOutcome } from '../api/run-server-call';

export interface ServerActionOptions {
  /**
   * Where a failure shows: `inline` hands the message back for a form to show under its
   * fields; `toast` shows it as an error toast (menu actions, toggles, confirmations).
   */
  failure: 'inline' | 'toast';
  /** A success toast, when the action has one. */
  success?: string;
  /** The message for a request that never reached the server, when the action words its own. */
  unreachable?: string;
  /** The language of failure messages when it is not the page's (the English-only platform administration). */
  locale?: Locale;
}

/**
 * Runs a server action: its sending state, its failure where the options say, and on success
 * only the refresh of the keys its row of the refresh table names. A second run while one is
 * under way is ignored (null). The sending state always ends, whatever the call does.
 */
export function useServerAction<Action extends ServerAction>(action: Action, options: ServerActionOptions) {
  const pageLocale = useLocale().locale;
  const queryClient = useQueryClient();
  const [sending, setSending] = useState(false);
  const busy = useRef(false);
  const { failure, success, unreachable } = options;
  const locale = options.locale ?? pageLocale;

  const run = useCallback(
    async <T>(call: () => Promise<ApiResult<T>>, ...input: RefreshInput<Action>): Promise<ActionOutcome<T> | null> => {
      if (busy.current) return null;
      busy.current = true;
      setSending(true);
      let outcome: ActionOutcome<T>;
      try {
        outcome = await runServerCall(call, locale, unreachable);
      } finally {
        busy.current = false;
        setSending(false);
      }
      if (outcome.ok) {
        // Not awaited: a refresh waits for the network to come back, the action must not.
        void refreshQueries(queryClient, keysToRefresh(action, ...input));
        if (success) toast.success(success);
      } else if (failure === 'toast') {
        toast.error(outcome.message);
      }
      return outcome;
    },
    [action, failure, success, unreachable, locale, queryClient],
  );
  return { sending, run };
}
