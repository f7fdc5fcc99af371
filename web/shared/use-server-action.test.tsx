import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import type { ApiResult } from '@/api/api-error';
import { NetworkError } from '@/api/network-error';
import { reportError } from '@/foundation/base/error-reporting';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { useServerAction, type ServerActionOptions } from './use-server-action';

vi.mock('sonner', () => ({ toast: { error: vi.fn(), success: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

let queryClient: QueryClient;
let invalidate: MockInstance<QueryClient['invalidateQueries']>;

beforeEach(() => {
  vi.clearAllMocks();
  queryClient = new QueryClient();
  invalidate = vi.spyOn(queryClient, 'invalidateQueries');
});

function renderAction(options: ServerActionOptions) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={queryClient}>
      <LocaleProvider user={null}>{children}</LocaleProvider>
    </QueryClientProvider>
  );
  return renderHook(() => useServerAction('renameClient', options), { wrapper });
}

const refreshedKeys = () => invalidate.mock.calls.map(([filters]) => filters?.queryKey);

const answers: [name: string, call: () => Promise<ApiResult<unknown>>, reported: boolean][] = [
  ['an error answer', () => Promise.resolve({ error: { code: 'client_not_found' } }), false],
  ['no connection', () => Promise.reject(new NetworkError(new TypeError('Load failed'))), false],
  ['an unreadable answer', () => Promise.reject(new SyntaxError('Unexpected token <')), true],
];

describe('a server action', () => {
  it('refreshes its row of the refresh table on success, shows its success text and hands back the result', async () => {
    const { result } = renderAction({ failure: 'inline', success: 'Client renamed' });
    let outcome;
    await act(async () => {
      outcome = await result.current.run(() => Promise.resolve({ id: 'c1', name: 'Acme' }), { clientId: 'c1' });
    });
    expect(outcome).toEqual({ ok: true, value: { id: 'c1', name: 'Acme' } });
    expect(refreshedKeys()).toEqual([['clients', 'c1'], ['clients']]);
    expect(toast.success).toHaveBeenCalledWith('Client renamed');
    expect(result.current.sending).toBe(false);
  });

  it.each(answers)(
    'after %s refreshes nothing, leaves its sending state and hands the message to a form',
    async (_name, call, reported) => {
      const { result } = renderAction({ failure: 'inline', success: 'Client renamed' });
      let outcome;
      await act(async () => {
        outcome = await result.current.run(call, { clientId: 'c1' });
      });
      expect(outcome).toMatchObject({ ok: false, message: expect.any(String) as string });
      expect(invalidate).not.toHaveBeenCalled();
      expect(toast.success).not.toHaveBeenCalled();
      expect(toast.error).not.toHaveBeenCalled();
      expect(result.current.sending).toBe(false);
      expect(vi.mocked(reportError).mock.calls.length > 0).toBe(reported);
    },
  );

  it('shows a failure as an error toast for menu actions and toggles', async () => {
    const { result } = renderAction({ failure: 'toast' });
    await act(async () => {
      await result.current.run(() => Promise.resolve({ error: { code: 'forbidden' } }), { clientId: 'c1' });
    });
    expect(toast.error).toHaveBeenCalledTimes(1);
    expect(vi.mocked(toast.error).mock.calls[0]?.[0]).toMatch(/\S/);
  });

  it('is sending while the call runs and ignores a second run meanwhile', async () => {
    const { result } = renderAction({ failure: 'toast' });
    let answer!: (value: object) => void;
    const call = vi.fn(() => new Promise<object>((resolve) => (answer = resolve)));
    let first!: Promise<unknown>;
    act(() => {
      first = result.current.run(call, { clientId: 'c1' });
    });
    expect(result.current.sending).toBe(true);
    let second;
    await act(async () => {
      second = await result.current.run(call, { clientId: 'c1' });
    });
    expect(second).toBeNull();
    expect(call).toHaveBeenCalledTimes(1);
    await act(async () => {
      answer({});
      await first;
    });
    expect(result.current.sending).toBe(false);
  });
});
