import { toast } from 'sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { reportError } from '@/foundation/base/error-reporting';
import { runManualUpdateCheck, UPDATE_TOAST_ID } from './manual-update-check';

vi.mock('sonner', () => ({ toast: { loading: vi.fn(), success: vi.fn(), error: vi.fn() } }));
vi.mock('@/foundation/base/error-reporting', () => ({ reportError: vi.fn() }));

/** Every notice shown, in order, as "kind: text"; all must share one toast identity. */
function notices(): string[] {
  const shown = (['loading', 'success', 'error'] as const).flatMap((kind) =>
    vi.mocked(toast[kind]).mock.calls.map((call, index) => ({
      kind,
      text: call[0] as string,
      id: (call[1] as { id?: string } | undefined)?.id,
      order: vi.mocked(toast[kind]).mock.invocationCallOrder[index]!,
    })),
  );
  expect(new Set(shown.map((notice) => notice.id))).toEqual(new Set([UPDATE_TOAST_ID]));
  return shown.sort((a, b) => a.order - b.order).map((notice) => `${notice.kind}: ${notice.text}`);
}

afterEach(() => {
  vi.clearAllMocks();
  vi.restoreAllMocks();
});

describe('the manual update check', () => {
  it.each([
    [
      'nothing newer',
      () => Promise.resolve('up-to-date' as const),
      ['loading: Checking for updates…', "success: You're up to date"],
    ],
    [
      'a newer version',
      (onDownload?: () => void) => {
        onDownload?.();
        return Promise.resolve('ready' as const);
      },
      ['loading: Checking for updates…', 'loading: Downloading update…', 'success: Update ready'],
    ],
    [
      'joining a running check',
      () => Promise.resolve('ready' as const),
      ['loading: Checking for updates…', 'success: Update ready'],
    ],
    [
      'a failure',
      () => Promise.reject(new Error('bad signature')),
      ['loading: Checking for updates…', "error: Couldn't check for updates"],
    ],
  ])('with %s shows %j', async (_case, checkNow, expected) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await runManualUpdateCheck({ updateReady: false, checkNow, restart: () => Promise.resolve() });
    expect(notices()).toEqual(expected);
  });

  it('reports and logs a failure', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('bad signature');
    await runManualUpdateCheck({ updateReady: false, checkNow: () => Promise.reject(failure), restart: vi.fn() });
    expect(log).toHaveBeenCalledWith('Desktop update check failed:', failure);
    expect(reportError).toHaveBeenCalledWith(failure);
  });

  it('once an update is ready offers the restart at once, without checking', async () => {
    const checkNow = vi.fn();
    const restart = vi.fn(() => Promise.resolve());
    await runManualUpdateCheck({ updateReady: true, checkNow, restart });
    expect(checkNow).not.toHaveBeenCalled();
    expect(notices()).toEqual(['success: Update ready']);
    const options = vi.mocked(toast.success).mock.calls[0]![1] as { action: { label: string; onClick: () => void } };
    expect(options.action.label).toBe('Restart');
    options.action.onClick();
    expect(restart).toHaveBeenCalledTimes(1);
  });
});
