import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getSessionToken, setSessionToken } from '@/api/session-state';

const toastError = vi.hoisted(() => vi.fn());
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const { handOffImpersonation } = await import('./use-impersonate-organization');

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;
let invoke: ReturnType<typeof vi.fn<Invoke>>;
let assign: ReturnType<typeof vi.fn>;

function asDesktop(answer: (command: string) => Promise<unknown> = async () => null) {
  invoke = vi.fn<Invoke>(answer);
  window.__VELLUMDESK__ = Object.freeze({ invoke });
}

beforeEach(() => {
  assign = vi.fn();
  vi.spyOn(window, 'location', 'get').mockReturnValue({
    ...window.location,
    protocol: 'https:',
    port: '',
    assign,
  } as unknown as Location);
  setSessionToken(null);
});

afterEach(() => {
  delete window.__VELLUMDESK__;
  vi.restoreAllMocks();
  toastError.mockClear();
});

describe('impersonation hand-off', () => {
  it('shows the English message of an error answer and does nothing else', async () => {
    asDesktop();
    expect(await handOffImpersonation(async () => ({ error: { code: 'forbidden' } }))).toBe(false);
    expect(toastError).toHaveBeenCalledTimes(1);
    expect(toastError.mock.calls[0]![0]).not.toBe('Something went wrong. Please try again.');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('in a browser goes to the organisation host', async () => {
    expect(await handOffImpersonation(async () => ({ slug: 'acme', desktopToken: null }))).toBe(true);
    expect(assign).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/acme\.[^/]+\/$/));
  });

  it("in the desktop host binds the organisation with the impersonation token and opens the portal's start page", async () => {
    asDesktop();
    setSessionToken('admin-token');
    expect(await handOffImpersonation(async () => ({ slug: 'acme', desktopToken: 'acting-token' }))).toBe(true);
    // The administrator's own token waits beside the binding, for stopping.
    expect(invoke).toHaveBeenCalledWith('keychain_set', {
      value: '{"slug":"acme","token":"acting-token","administratorToken":"admin-token"}',
    });
    expect(assign).toHaveBeenCalledWith('/');
    expect(toastError).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'without a desktop token', desktopToken: null, vaultFails: false },
    { name: 'when the vault cannot be written', desktopToken: 'acting-token', vaultFails: true },
  ])('in the desktop host keeps the own token $name', async ({ desktopToken, vaultFails }) => {
    asDesktop(async (command) => {
      if (command === 'keychain_set' && vaultFails) throw new Error('Platform secure storage failure: locked');
      return null;
    });
    setSessionToken('admin-token');
    expect(await handOffImpersonation(async () => ({ slug: 'acme', desktopToken }))).toBe(false);
    expect(getSessionToken()).toBe('admin-token');
    expect(assign).not.toHaveBeenCalled();
    expect(toastError).toHaveBeenCalledWith('Something went wrong. Please try again.');
  });
});
