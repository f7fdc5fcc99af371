import { QueryObserver, type QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiRequestError } from './api-request-error';
import { planRead, prefetchReads } from './prefetch-reads';
import { createQueryClient } from './query-client';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));
vi.mock('../foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

let client: QueryClient;
const unsubscribers: (() => void)[] = [];
const failure = new ApiRequestError({ code: 'internal_error' }, 'en');

/** Reads a key the way a shown screen does. */
function show(queryKey: readonly unknown[], queryFn: () => Promise<unknown>) {
  const observer = new QueryObserver(client, { queryKey, queryFn });
  unsubscribers.push(observer.subscribe(() => {}));
  return observer;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.clearAllMocks();
  client = createQueryClient();
  client.mount();
});

afterEach(() => {
  unsubscribers.splice(0).forEach((unsubscribe) => unsubscribe());
  client.clear();
  client.unmount();
  vi.useRealTimers();
});

describe('prefetchReads', () => {
  it('hands its answer to the screen that opens, without a second request', async () => {
    const queryFn = vi.fn().mockResolvedValue(['a']);
    prefetchReads(client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(0);
    const screen = show(['clients'], queryFn);
    expect(screen.getCurrentResult().data).toEqual(['a']);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(queryFn).toHaveBeenCalledTimes(1);
  });

  it('keeps to the freshness rule: fresh data is not fetched again, stale data is', async () => {
    const queryFn = vi.fn().mockResolvedValue(['a']);
    client.setQueryData(['clients'], ['cached']);
    prefetchReads(client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(29_000);
    expect(queryFn).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(1_001);
    prefetchReads(client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(0);
    expect(queryFn).toHaveBeenCalledTimes(1);
    expect(client.getQueryData(['clients'])).toEqual(['a']);
  });

  it('starts the follow-up reads with the answer', async () => {
    const projects = vi.fn().mockResolvedValue([{ id: 'p1', folderId: 'f1' }]);
    const folder = vi.fn().mockResolvedValue({ files: [] });
    prefetchReads(client, [
      planRead({ queryKey: ['projects'], queryFn: projects }, (list: { folderId: string }[]) =>
        list.map((project) => planRead({ queryKey: ['folder', project.folderId], queryFn: folder })),
      ),
    ]);
    await vi.advanceTimersByTimeAsync(0);
    expect(folder).toHaveBeenCalledTimes(1);
    expect(client.getQueryData(['folder', 'f1'])).toEqual({ files: [] });
  });

  it('stays quiet when it fails before a screen reads the key; the screen reads again and says so once', async () => {
    const queryFn = vi.fn().mockRejectedValue(failure);
    prefetchReads(client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(toast.error).not.toHaveBeenCalled();

    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(queryFn).toHaveBeenCalledTimes(4);
    expect(toast.error).toHaveBeenCalledTimes(1);
  });

  it('tells the screen that joined it while under way of its failure, once', async () => {
    const queryFn = vi.fn().mockRejectedValue(failure);
    prefetchReads(client, [planRead({ queryKey: ['clients'], queryFn })]);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(toast.error).toHaveBeenCalledTimes(1);
  });
});
