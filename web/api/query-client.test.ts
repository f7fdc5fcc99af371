import { onlineManager } from '@tanstack/react-query';
import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { reportError } from '@/foundation/base/error-reporting';
import { queryCacheUnderTest } from '@/testing/query-cache-under-test';
import { ApiRequestError } from './api-request-error';
import { NetworkError } from './network-error';
import { queryKeys } from './query-keys';
import { refreshQueries } from './refresh-queries';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

const cache = queryCacheUnderTest();
const { show } = cache;

afterEach(() => {
  onlineManager.setOnline(true);
});

describe('a failed read', () => {
  it.each([
    ['an ApiRequestError', new ApiRequestError({ code: 'forbidden' }, 'en'), false],
    ['a NetworkError', new NetworkError(new TypeError('Load failed')), false],
    ['a plain Error', new Error('Unexpected token <'), true],
  ])('with %s is retried once after a second, then toasted once', async (_name, error, reported) => {
    const queryFn = vi.fn().mockRejectedValue(error);
    show(['clients'], queryFn);

    await vi.advanceTimersByTimeAsync(999);
    expect(queryFn).toHaveBeenCalledTimes(1);
    expect(toast.error).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(1);
    expect(queryFn).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(toast.error).toHaveBeenCalledTimes(1);
    expect(toast.error).toHaveBeenCalledWith(error.message);
    expect(vi.mocked(reportError).mock.calls).toEqual(reported ? [[error]] : []);
  });

  it('shows nothing when the retry succeeds', async () => {
    const queryFn = vi.fn().mockRejectedValueOnce(new Error('once')).mockResolvedValue([]);
    const observer = show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(observer.getCurrentResult().data).toEqual([]);
    expect(toast.error).not.toHaveBeenCalled();
    expect(reportError).not.toHaveBeenCalled();
  });

  it('shows one toast per query, not per screen showing it', async () => {
    const queryFn = vi.fn().mockRejectedValue(new ApiRequestError({ code: 'forbidden' }, 'en'));
    show(['clients'], queryFn);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(toast.error).toHaveBeenCalledTimes(1);
  });
});

describe('freshness', () => {
  it('serves data younger than 30 seconds from the cache, fetches older data', async () => {
    const queryFn = vi.fn().mockResolvedValue([]);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(29_000);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(0);
    expect(queryFn).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(1_000);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(0);
    expect(queryFn).toHaveBeenCalledTimes(2);
  });

  it('drops an entry 300 seconds after its last reader is gone', async () => {
    show(['clients'], () => Promise.resolve([]));
    await vi.advanceTimersByTimeAsync(0);
    cache.leave();
    await vi.advanceTimersByTimeAsync(299_000);
    expect(cache.client.getQueryData(['clients'])).toEqual([]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(cache.client.getQueryCache().find({ queryKey: ['clients'] })).toBeUndefined();
  });

  it('sends nothing while offline and fetches when the network comes back', async () => {
    onlineManager.setOnline(false);
    const queryFn = vi.fn().mockResolvedValue([]);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(queryFn).not.toHaveBeenCalled();

    onlineManager.setOnline(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(queryFn).toHaveBeenCalledTimes(1);
    expect(toast.error).not.toHaveBeenCalled();
  });
});

describe('refreshQueries', () => {
  it('refetches shown entries under a prefix, waits for them, only marks the rest', async () => {
    const clientsFn = vi.fn().mockResolvedValue([]);
    const projectsFn = vi.fn().mockResolvedValue([]);
    const activeFn = vi.fn().mockResolvedValue([]);
    show(queryKeys.clients, clientsFn);
    show(queryKeys.clientProjects('c1'), projectsFn);
    show(queryKeys.activeProjects, activeFn);
    cache.client.setQueryData(queryKeys.clientMembers('c1'), []);
    await vi.advanceTimersByTimeAsync(0);

    let answer!: (rows: unknown[]) => void;
    projectsFn.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    let refreshed = false;
    const refresh = refreshQueries(cache.client, [queryKeys.clients]).then(() => (refreshed = true));
    await vi.advanceTimersByTimeAsync(0);

    expect(clientsFn).toHaveBeenCalledTimes(2);
    expect(projectsFn).toHaveBeenCalledTimes(2);
    expect(activeFn).toHaveBeenCalledTimes(1);
    expect(refreshed).toBe(false);
    answer([{ id: 'p1' }]);
    await refresh;

    const state = (key: readonly unknown[]) => cache.client.getQueryState(key);
    expect(state(queryKeys.clientMembers('c1'))?.isInvalidated).toBe(true);
    expect(state(queryKeys.activeProjects)?.isInvalidated).toBe(false);
    expect(cache.client.getQueryData(queryKeys.clientProjects('c1'))).toEqual([{ id: 'p1' }]);
  });
});
