import { QueryObserver, type QueryClient } from '@tanstack/react-query';
import { afterEach, beforeEach, vi } from 'vitest';
import { createQueryClient } from '@/api/query-client';

/**
 * A fresh application query client around each test, on fake timers, with `show` to read a key
 * the way a shown screen does (an observer that stays subscribed) and `leave` to let every such
 * reader go, as when their screens close.
 */
export function queryCacheUnderTest() {
  const unsubscribers: (() => void)[] = [];
  const cache = {
    client: undefined as unknown as QueryClient,
    show: (queryKey: readonly unknown[], queryFn: () => Promise<unknown>) => {
      const observer = new QueryObserver(cache.client, { queryKey, queryFn });
      unsubscribers.push(observer.subscribe(() => {}));
      return observer;
    },
    leave: () => unsubscribers.splice(0).forEach((unsubscribe) => unsubscribe()),
  };
  beforeEach(() => {
    vi.useFakeTimers();
    vi.clearAllMocks();
    cache.client = createQueryClient();
    cache.client.mount();
  });
  afterEach(() => {
    cache.leave();
    cache.client.clear();
    cache.client.unmount();
    vi.useRealTimers();
  });
  return cache;
}
