import { describe, expect, it, vi } from 'vitest';
import { createUpdateChecker, UPDATE_CHECK_INTERVAL_MS } from './update-checker';

const OFFER = { version: '0.14.0', currentVersion: '0.13.1', date: null, body: null, rawJson: {} };

/** A host whose answers the test settles by hand, recording every command. */
function fakeHost(offer: unknown = OFFER) {
  const calls: string[] = [];
  let finishInstall: () => void = () => {};
  const host = vi.fn((command: string) => {
    calls.push(command);
    if (command === 'updater_check') return Promise.resolve(offer);
    if (command === 'updater_download_and_install')
      return new Promise<null>((resolve) => {
        finishInstall = () => resolve(null);
      });
    return Promise.resolve(null);
  });
  return { host, calls, finishInstall: () => finishInstall() };
}

describe('check now', () => {
  it('answers up to date without an offer, and downloads nothing', async () => {
    const { host, calls } = fakeHost(null);
    const checker = createUpdateChecker(host);
    const onDownload = vi.fn();
    expect(await checker.checkNow(onDownload)).toBe('up-to-date');
    expect(calls).toEqual(['updater_check']);
    expect(onDownload).not.toHaveBeenCalled();
  });

  it('installs an offer once, tells the listeners, and answers ready from then on without asking', async () => {
    const fake = fakeHost();
    const checker = createUpdateChecker(fake.host);
    const listener = vi.fn();
    checker.subscribe(listener);
    const onDownload = vi.fn();
    const first = checker.checkNow(onDownload);
    // A second caller joins the running check; its notice is not called.
    const joining = vi.fn();
    const second = checker.checkNow(joining);
    await vi.waitFor(() => expect(fake.calls).toContain('updater_download_and_install'));
    expect(checker.isUpdateReady()).toBe(false);
    fake.finishInstall();
    expect(await first).toBe('ready');
    expect(await second).toBe('ready');
    expect(onDownload).toHaveBeenCalledTimes(1);
    expect(joining).not.toHaveBeenCalled();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(checker.isUpdateReady()).toBe(true);
    expect(fake.host).toHaveBeenCalledWith('updater_download_and_install', { version: '0.14.0' });

    expect(await checker.checkNow()).toBe('ready');
    expect(fake.calls).toEqual(['updater_check', 'updater_download_and_install']);
  });

  it('passes a failure on and lets the next check start afresh', async () => {
    const host = vi.fn().mockRejectedValueOnce(new Error('manifest broken')).mockResolvedValueOnce(null);
    const checker = createUpdateChecker(host);
    await expect(checker.checkNow()).rejects.toThrow('manifest broken');
    expect(await checker.checkNow()).toBe('up-to-date');
    expect(checker.isUpdateReady()).toBe(false);
  });
});

describe('hourly checks', () => {
  it('start once, check at once, repeat hourly and swallow failures', async () => {
    const host = vi.fn().mockRejectedValue(new Error('no bridge'));
    const every = vi.fn();
    const checker = createUpdateChecker(host, every);
    checker.start();
    checker.start();
    expect(every).toHaveBeenCalledTimes(1);
    expect(every).toHaveBeenCalledWith(expect.any(Function), UPDATE_CHECK_INTERVAL_MS);
    await vi.waitFor(() => expect(host).toHaveBeenCalledTimes(1));
    // Let the failed first check settle before the timer fires.
    await new Promise((settled) => setTimeout(settled));
    (every.mock.calls[0]![0] as () => void)();
    await vi.waitFor(() => expect(host).toHaveBeenCalledTimes(2));
  });
});

it('restart asks the host and ignores a failure', async () => {
  const host = vi.fn().mockRejectedValue(new Error('gone'));
  await expect(createUpdateChecker(host).restart()).resolves.toBeUndefined();
  expect(host).toHaveBeenCalledWith('app_restart');
});
