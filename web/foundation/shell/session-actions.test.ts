import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { queryClient } from '@/api/query-client';
import { applyDesktopSession, setSessionToken } from '@/api/session-state';

const auth = vi.hoisted(() => ({ signOut: vi.fn(), stopImpersonating: vi.fn() }));
const toastError = vi.hoisted(() => vi.fn());
vi.mock('./auth-client', () => ({
  authClient: { signOut: auth.signOut, admin: { stopImpersonating: auth.stopImpersonating } },
}));
vi.mock('sonner', () => ({ toast: { error: toastError } }));

const { signOut, signOutWithNotice, stopImpersonating } = await import('./session-actions');

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;
let invoke: ReturnType<typeof vi.fn<Invoke>>;
let assign: ReturnType<typeof vi.fn>;
let reload: ReturnType<typeof vi.fn>;

function asDesktop(answer: (command: string) => Promise<unknown> = async () => null) {
  invoke = vi.fn<Invoke>(answer);
  window.__VELLUMDESK__ = Object.freeze({ invoke });
}

beforeEach(() => {
  assign = vi.fn();
  reload = vi.fn();
  vi.spyOn(window, 'location', 'get').mockReturnValue({
    ...window.location,
    protocol: 'https:',
    port: '',
    assign,
    reload,
  } as unknown as Location);
  auth.signOut.mockResolvedValue({ data: { success: true }, error: null });
  auth.stopImpersonating.mockResolvedValue({ data: {}, error: null });
  setSessionToken(null);
});

afterEach(() => {
  delete window.__VELLUMDESK__;
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

describe('signing out', () => {
  it('in a browser empties the query cache and stays on the page', async () => {
    queryClient.setQueryData(['my-membership'], { role: 'admin' });
    await signOut();
    expect(auth.signOut).toHaveBeenCalledTimes(1);
    expect(queryClient.getQueryData(['my-membership'])).toBeUndefined();
    expect(assign).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'clears the vault and starts afresh', deleteFails: false },
    { name: 'starts afresh even when the vault cannot be cleared', deleteFails: true },
  ])('in the desktop host $name', async ({ deleteFails }) => {
    asDesktop(async (command) => {
      if (command === 'keychain_delete' && deleteFails) throw new Error('Platform secure storage failure: locked');
      return null;
    });
    await signOut();
    expect(invoke).toHaveBeenCalledWith('keychain_delete', {});
    expect(assign).toHaveBeenCalledWith('/');
  });

  it('stops when the request cannot be sent: the vault keeps the session and a notice shows', async () => {
    asDesktop();
    auth.signOut.mockRejectedValue(new TypeError('Load failed'));
    await signOutWithNotice();
    expect(invoke).not.toHaveBeenCalled();
    expect(assign).not.toHaveBeenCalled();
    expect(toastError).toHaveBeenCalledWith('Something went wrong. Please try again.');
  });
});

describe('stopping an impersonation', () => {
  it('shows the mapped English message on error', async () => {
    auth.stopImpersonating.mockResolvedValue({ data: null, error: { code: 'ORGANIZATION_NOT_FOUND', status: 400 } });
    await stopImpersonating();
    expect(toastError).toHaveBeenCalledWith('That organization could not be found.');
    expect(assign).not.toHaveBeenCalled();
  });

  it('in a browser empties the cache and returns to the app host', async () => {
    queryClient.setQueryData(['clients'], []);
    await stopImpersonating();
    expect(queryClient.getQueryData(['clients'])).toBeUndefined();
    expect(assign).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/app\.[^/]+\/$/));
  });

  it.each([
    { case: 'the token the server handed back', handedBack: 'own-2', keptAside: 'own-1', stored: 'own-2' },
    {
      case: 'the token kept aside when the server handed none back',
      handedBack: null,
      keptAside: 'own-1',
      stored: 'own-1',
    },
  ])('in the desktop host starts afresh on the app host with $case', async ({ handedBack, keptAside, stored }) => {
    asDesktop();
    applyDesktopSession({ slug: 'acme', token: 'acting', administratorToken: keptAside });
    auth.stopImpersonating.mockImplementation(async () => {
      if (handedBack) setSessionToken(handedBack);
      return { data: {}, error: null };
    });
    await stopImpersonating();
    expect(invoke.mock.calls).toEqual([['keychain_set', { value: `{"slug":null,"token":"${stored}"}` }]]);
    expect(assign).toHaveBeenCalledWith('/');
  });

  it.each([
    { case: 'without a session of the administrator', keptAside: undefined, setFails: false },
    { case: 'when the vault refuses it', keptAside: 'own-1', setFails: true },
  ])('in the desktop host drops the binding and starts afresh $case', async ({ keptAside, setFails }) => {
    asDesktop(async (command) => {
      if (command === 'keychain_set' && setFails) throw new Error('Platform secure storage failure: locked');
      return null;
    });
    applyDesktopSession({ slug: 'acme', token: 'acting', ...(keptAside ? { administratorToken: keptAside } : {}) });
    await stopImpersonating();
    expect(invoke).toHaveBeenLastCalledWith('keychain_delete', {});
    expect(assign).toHaveBeenCalledWith('/');
  });
});
