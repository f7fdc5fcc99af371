import { afterEach, describe, expect, it, vi } from 'vitest';
import { isDesktop } from './desktop-bridge';
import { clearDesktopSession, loadDesktopSession, saveAppHostSession, saveDesktopSession } from './desktop-session';

function installBridge(answer: (command: string, args: unknown) => Promise<unknown>) {
  const invoke = vi.fn(answer);
  window.__VELLUMDESK__ = Object.freeze({ invoke });
  return invoke;
}

afterEach(() => {
  delete window.__VELLUMDESK__;
});

describe('desktop session vault', () => {
  it('is only available when the host injected its bridge', async () => {
    expect(isDesktop()).toBe(false);
    await expect(loadDesktopSession()).rejects.toThrow('only available in the desktop app');
    installBridge(async () => null);
    expect(isDesktop()).toBe(true);
  });

  it.each([
    { stored: null, session: null },
    { stored: '', session: null },
    { stored: '{"slug":"acme","token":"tök€n"}', session: { slug: 'acme', token: 'tök€n' } },
    { stored: '{"token":"t","slug":"acme","extra":1}', session: { slug: 'acme', token: 't' } },
    {
      stored: '{"slug":"acme","token":"t","administratorToken":"a"}',
      session: { slug: 'acme', token: 't', administratorToken: 'a' },
    },
    { stored: '{"slug":"acme","token":"t","administratorToken":7}', session: { slug: 'acme', token: 't' } },
    // The app host with an administrator's own session, handed across one reload.
    { stored: '{"slug":null,"token":"a"}', session: { slug: null, token: 'a' } },
    { stored: '{"slug":null,"token":"a","administratorToken":"b"}', session: { slug: null, token: 'a' } },
  ])('reads $stored as $session', async ({ stored, session }) => {
    const invoke = installBridge(async () => stored);
    await expect(loadDesktopSession()).resolves.toEqual(session);
    expect(invoke).toHaveBeenCalledWith('keychain_get', {});
  });

  it.each([
    { stored: 'not json', error: SyntaxError },
    { stored: '42', error: 'not an object' },
    { stored: 'null', error: 'not an object' },
    { stored: '{"slug":"acme"}', error: 'no token' },
    { stored: '{"slug":null}', error: 'no token' },
    { stored: '{"token":"t"}', error: 'no valid organization slug' },
    { stored: '{"slug":"evil.com/x","token":"t"}', error: 'no valid organization slug' },
    { stored: '{"slug":7,"token":"t"}', error: 'no valid organization slug' },
    { stored: 17, error: 'other than text' },
  ])('refuses the stored value $stored', async ({ stored, error }) => {
    installBridge(async () => stored);
    await expect(loadDesktopSession()).rejects.toThrow(error);
  });

  it('passes a keychain failure on to the caller', async () => {
    installBridge(async () => {
      throw new Error('Platform secure storage failure: locked');
    });
    await expect(loadDesktopSession()).rejects.toThrow('Platform secure storage failure: locked');
  });

  it('stores the session as JSON text with the slug first, and deletes it', async () => {
    const invoke = installBridge(async () => null);
    await saveDesktopSession({ token: 'secret', slug: 'acme' });
    await saveDesktopSession({ administratorToken: 'own', token: 'acting', slug: 'acme' });
    await saveAppHostSession('own');
    await clearDesktopSession();
    expect(invoke.mock.calls).toEqual([
      ['keychain_set', { value: '{"slug":"acme","token":"secret"}' }],
      ['keychain_set', { value: '{"slug":"acme","token":"acting","administratorToken":"own"}' }],
      ['keychain_set', { value: '{"slug":null,"token":"own"}' }],
      ['keychain_delete', {}],
    ]);
  });

  it('never stores a slug that is not a host name label', async () => {
    const invoke = installBridge(async () => null);
    await expect(saveDesktopSession({ slug: 'evil.com/', token: 't' })).rejects.toThrow('Invalid organization slug');
    expect(invoke).not.toHaveBeenCalled();
  });
});
