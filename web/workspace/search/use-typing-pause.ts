import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';

/**
 * Calls `settle` with the latest text once `pauseMs` pass without another `restart`;
 * `cancel` drops the pending call. Nothing runs after the component goes away.
 */
export function useTypingPause(settle: (text: string) => void, pauseMs: number) {
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const latestSettle = useRef(settle);
  useLayoutEffect(() => {
    latestSettle.current = settle;
  });

  const cancel = useCallback(() => clearTimeout(timer.current), []);
  const restart = useCallback(
    (text: string) => {
      clearTimeout(timer.current);
      timer.current = setTimeout(() => latestSettle.current(text), pauseMs);
    },
    [pauseMs],
  );
  useEffect(() => cancel, [cancel]);
  return { restart, cancel };
}
