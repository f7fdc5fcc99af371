import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadModuleWithReload, RELOAD_ATTEMPT_KEY, resetModuleReloadState } from './load-module-with-reload';

const missing = new TypeError('Failed to fetch dynamically imported module');

async function settlesWithin(promise: Promise<unknown>, ms = 20): Promise<boolean> {
  let settled = false;
  promise.then(
    () => (settled = true),
    () => (settled = true),
  );
  await new Promise((resolve) => setTimeout(resolve, ms));
  return settled;
}

describe('loadModuleWithReload', () => {
  beforeEach(() => {
    sessionStorage.clear();
    resetModuleReloadState();
  });
  afterEach(() => vi.restoreAllMocks());

  it('returns the module and forgets an earlier reload attempt', async () => {
    sessionStorage.setItem(RELOAD_ATTEMPT_KEY, '1');
    const reload = vi.fn();
    await expect(loadModuleWithReload(async () => ({ Screen: 1 }), { reload })).resolves.toEqual({ Screen: 1 });
    expect(sessionStorage.getItem(RELOAD_ATTEMPT_KEY)).toBeNull();
    expect(reload).not.toHaveBeenCalled();
  });

  it('reloads once on the first failure and never settles', async () => {
    const reload = vi.fn();
    const pending = loadModuleWithReload(() => Promise.reject(missing), { reload });
    expect(await settlesWithin(pending)).toBe(false);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem(RELOAD_ATTEMPT_KEY)).toBe('1');

    // Other modules failing while the page reloads wait too and do not reload again.
    const other = loadModuleWithReload(() => Promise.reject(missing), { reload });
    expect(await settlesWithin(other)).toBe(false);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('fails with the error when the reload was already tried in this session', async () => {
    sessionStorage.setItem(RELOAD_ATTEMPT_KEY, '1');
    const reload = vi.fn();
    await expect(loadModuleWithReload(() => Promise.reject(missing), { reload })).rejects.toBe(missing);
    expect(reload).not.toHaveBeenCalled();
  });

  it('fails instead of reloading when session storage is unavailable', async () => {
    vi.spyOn(window, 'sessionStorage', 'get').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    const reload = vi.fn();
    await expect(loadModuleWithReload(() => Promise.reject(missing), { reload })).rejects.toBe(missing);
    expect(reload).not.toHaveBeenCalled();
  });
});
