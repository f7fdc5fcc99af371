import { toast } from 'sonner';
import { describe, expect, it, vi } from 'vitest';
import { queryCacheUnderTest } from '@/testing/query-cache-under-test';
import { ApiRequestError } from './api-request-error';
import { planRead, prefetchReads } from './prefetch-reads';

vi.mock('sonner', () => ({ toast: { error: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

const failure = new ApiRequestError({ code: 'internal_error' }, 'en');

const cache = queryCacheUnderTest();
const { show } = cache;

describe('prefetchReads', () => {
  it('hands its answer to the screen that opens, without a second request', async () => {
    const queryFn = vi.fn().mockResolvedValue(['a']);
    prefetchReads(cache.client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(0);
    const screen = show(['clients'], queryFn);
    expect(screen.getCurrentResult().data).toEqual(['a']);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(queryFn).toHaveBeenCalledTimes(1);
  });

  it('keeps to the freshness rule: fresh data is not fetched again, stale data is', async () => {
    const queryFn = vi.fn().mockResolvedValue(['a']);
    cache.client.setQueryData(['clients'], ['cached']);
    prefetchReads(cache.client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(29_000);
    expect(queryFn).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(1_001);
    prefetchReads(cache.client, [planRead({ queryKey: ['clients'], queryFn })]);
    await vi.advanceTimersByTimeAsync(0);
    expect(queryFn).toHaveBeenCalledTimes(1);
    expect(cache.client.getQueryData(['clients'])).toEqual(['a']);
  });

  it('starts the follow-up reads with the answer', async () => {
    const projects = vi.fn().mockResolvedValue([{ id: 'p1', folderId: 'f1' }]);
    const folder = vi.fn().mockResolvedValue({ files: [] });
    prefetchReads(cache.client, [
      planRead({ queryKey: ['projects'], queryFn: projects }, (list: { folderId: string }[]) =>
        list.map((project) => planRead({ queryKey: ['folder', project.folderId], queryFn: folder })),
      ),
    ]);
    await vi.advanceTimersByTimeAsync(0);
    expect(folder).toHaveBeenCalledTimes(1);
    expect(cache.client.getQueryData(['folder', 'f1'])).toEqual({ files: [] });
  });

  it('stays quiet when it fails before a screen reads the key; the screen reads again and says so once', async () => {
    const queryFn = vi.fn().mockRejectedValue(failure);
    prefetchReads(cache.client, [planRead({ queryKey: ['clients'], queryFn })]);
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
    prefetchReads(cache.client, [planRead({ queryKey: ['clients'], queryFn })]);
    show(['clients'], queryFn);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(queryFn).toHaveBeenCalledTimes(2);
    expect(toast.error).toHaveBeenCalledTimes(1);
  });
});
