import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useRef, useState } from 'react';
import { toast } from 'sonner';
import type { ApiResult } from '@/api/api-error';
import { refreshQueries } from '@/api/refresh-queries';
import { keysToRefresh, type RefreshInput, type ServerAction } from '@/api/refresh-rules';
import { runServerCall, type ActionOutcome } from '@/api/run-server-call';
import type { Locale } from '@/foundation/base/locale';
import { useLocale } from '@/foundation/base/locale-provider';

export type { ActionOutcome } from '@/api/run-server-call';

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
  const [sending, setSending] = useState(false);
  const busy = useRef(false);
  const settle = useSettleOutcome(action, options);

  const run = useCallback(
    async <T>(call: () => Promise<ApiResult<T>>, ...input: RefreshInput<Action>): Promise<ActionOutcome<T> | null> => {
      if (busy.current) return null;
      busy.current = true;
      setSending(true);
      try {
        return await settle(call, input);
      } finally {
        busy.current = false;
        setSending(false);
      }
    },
    [settle],
  );
  return { sending, run };
}

/**
 * A server action that a list runs on its rows: one run per row at a time, rows independent of
 * one another, so a second row's action is never lost while the first one's runs. `isSending`
 * tells a row to disable its entry; a second run on a row that is still sending is ignored (null).
 */
export function useRowServerAction<Action extends ServerAction>(action: Action, options: ServerActionOptions) {
  const [sendingRows, setSendingRows] = useState<ReadonlySet<string>>(() => new Set());
  const busyRows = useRef(new Set<string>());
  const settle = useSettleOutcome(action, options);

  const run = useCallback(
    async <T>(
      rowKey: string,
      call: () => Promise<ApiResult<T>>,
      ...input: RefreshInput<Action>
    ): Promise<ActionOutcome<T> | null> => {
      if (busyRows.current.has(rowKey)) return null;
      busyRows.current.add(rowKey);
      setSendingRows(new Set(busyRows.current));
      try {
        return await settle(call, input);
      } finally {
        busyRows.current.delete(rowKey);
        setSendingRows(new Set(busyRows.current));
      }
    },
    [settle],
  );
  const isSending = useCallback((rowKey: string) => sendingRows.has(rowKey), [sendingRows]);
  return { isSending, run };
}

/** Runs the call and does what its outcome asks: the refresh and success text, or the failure. */
function useSettleOutcome<Action extends ServerAction>(action: Action, options: ServerActionOptions) {
  const pageLocale = useLocale().locale;
  const queryClient = useQueryClient();
  const { failure, success, unreachable } = options;
  const locale = options.locale ?? pageLocale;
  return useCallback(
    async <T>(call: () => Promise<ApiResult<T>>, input: RefreshInput<Action>): Promise<ActionOutcome<T>> => {
      const outcome = await runServerCall(call, locale, unreachable);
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
}
