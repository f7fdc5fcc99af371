import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { apiClient } from '@/api/api-client';
import {
  applyDesktopSession,
  bindDesktopSession,
  getBoundSlug,
  getSessionToken,
  hasBoundSlug,
  setSessionToken,
} from '@/api/session-state';
import { runBoot, type ApplicationModule, type SignInModule } from './boot-sequence';

const pageLocation = window.location;
let setBaseUrl: MockInstance<typeof apiClient.setBaseUrl>;
let setAuthHeader: MockInstance<typeof apiClient.setAuthHeader>;

beforeEach(() => {
  setBaseUrl = vi.spyOn(apiClient, 'setBaseUrl');
  setAuthHeader = vi.spyOn(apiClient, 'setAuthHeader');
  // The desktop page's own location: the private scheme without a port.
  Object.defineProperty(window, 'location', {
    configurable: true,
    value: { protocol: 'vellumdesk:', port: '', reload: vi.fn() },
  });
});

afterEach(() => {
  delete window.__VELLUMDESK__;
  Object.defineProperty(window, 'location', { configurable: true, value: pageLocation });
  vi.restoreAllMocks();
});

/** Boots with a recording of every step, in the order the steps happened. */
async function bootRecording({
  keychainGet,
  signedInHint = false,
}: { keychainGet?: () => Promise<unknown>; signedInHint?: boolean } = {}) {
  const steps: string[] = [];
  if (keychainGet) {
    window.__VELLUMDESK__ = {
      invoke: async (command) => {
        steps.push(command);
        return keychainGet();
      },
    };
  }
  setBaseUrl.mockImplementation((url) => void steps.push(`base ${url}`));
  setAuthHeader.mockImplementation((token) => void steps.push(`token ${token}`));
  const root = document.createElement('div');
  const application: ApplicationModule = {
    mountApplication: (element) => void steps.push(`mount ${element === root}`),
  };
  const signIn: SignInModule = {
    mountSignIn: (element, loadApplication) =>
      void steps.push(`sign-in ${element === root} ${loadApplication === loadApplicationStep}`),
  };
  const loadApplicationStep = async () => {
    steps.push('load application');
    return application;
  };
  await runBoot({
    startErrorReporting: async () => void steps.push('error reporting'),
    loadApplication: loadApplicationStep,
    loadSignIn: async () => {
      steps.push('load sign-in');
      return signIn;
    },
    rootElement: () => root,
    signedInHint: () => signedInHint,
  });
  return steps;
}

describe('boot', () => {
  it('requests the application module while the keychain is read, and mounts it once the session is applied', async () => {
    const steps = await bootRecording({ keychainGet: async () => '{"slug":"acme","token":"tok"}' });
    expect(steps).toEqual([
      'error reporting',
      'load application',
      'keychain_get',
      'base https://acme.vellumdesk.localhost:8443',
      'token tok',
      'mount true',
    ]);
    expect([getSessionToken(), getBoundSlug(), hasBoundSlug()]).toEqual(['tok', 'acme', true]);
  });

  it.each([
    { case: 'nothing stored', keychainGet: async () => null },
    {
      case: 'a keychain failure',
      keychainGet: () => Promise.reject(new Error('Couldn’t access platform secure storage: x')),
    },
    { case: 'corrupt text', keychainGet: async () => '{"slug":' },
  ])('starts signed out on the app host after $case', async ({ keychainGet }) => {
    const steps = await bootRecording({ keychainGet });
    expect(steps).toEqual([
      'error reporting',
      'load application',
      'keychain_get',
      'base https://app.vellumdesk.localhost:8443',
      'token null',
      'mount true',
    ]);
    expect([getSessionToken(), hasBoundSlug()]).toEqual([null, false]);
  });

  it("reads an administrator's app-host session once and keeps it in memory only", async () => {
    const steps = await bootRecording({ keychainGet: async () => '{"slug":null,"token":"own"}' });
    expect(steps).toEqual([
      'error reporting',
      'load application',
      'keychain_get',
      'keychain_delete',
      'base https://app.vellumdesk.localhost:8443',
      'token own',
      'mount true',
    ]);
    expect([getSessionToken(), hasBoundSlug()]).toEqual(['own', false]);
  });

  it('mounts nothing when the application module cannot load, even after the keychain answered', async () => {
    window.__VELLUMDESK__ = { invoke: async () => '{"slug":"acme","token":"tok"}' };
    const unhandled = vi.fn();
    window.addEventListener('unhandledrejection', unhandled);
    const rootElement = vi.fn(() => document.createElement('div'));
    await expect(
      runBoot({
        startErrorReporting: async () => {},
        loadApplication: () => Promise.reject(new Error('module gone')),
        loadSignIn: () => Promise.reject(new Error('not in the desktop host')),
        rootElement,
        signedInHint: () => false,
      }),
    ).rejects.toThrow('module gone');
    window.removeEventListener('unhandledrejection', unhandled);
    expect(rootElement).not.toHaveBeenCalled();
    expect(unhandled).not.toHaveBeenCalled();
  });

  it.each([
    { case: 'was signed in last time', signedInHint: true, steps: ['load application', 'mount true'] },
    { case: 'was not signed in', signedInHint: false, steps: ['load sign-in', 'sign-in true true'] },
  ])('in a browser that $case, calls no host command', async ({ signedInHint, steps }) => {
    expect(await bootRecording({ signedInHint })).toEqual(['error reporting', ...steps]);
  });

  it('fails loudly when the entry page has no mount element', async () => {
    await expect(
      runBoot({
        startErrorReporting: async () => {},
        loadApplication: async () => ({ mountApplication: vi.fn() }),
        loadSignIn: async () => ({ mountSignIn: vi.fn() }),
        rootElement: () => null,
        signedInHint: () => true,
      }),
    ).rejects.toThrow('no #root element');
  });
});

describe('binding an organisation', () => {
  beforeEach(() => applyDesktopSession(null));

  it('fails without a captured token and stores nothing', async () => {
    const invoke = vi.fn(async () => null);
    window.__VELLUMDESK__ = { invoke };
    setSessionToken(null);
    await expect(bindDesktopSession('acme')).rejects.toThrow('bindDesktopSession called with no token captured');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('stores the slug with the current token, then reloads', async () => {
    const order: string[] = [];
    window.__VELLUMDESK__ = { invoke: async (command, args) => void order.push(`${command} ${JSON.stringify(args)}`) };
    setSessionToken('tok');
    expect(setAuthHeader).toHaveBeenLastCalledWith('tok');
    await bindDesktopSession('acme', () => order.push('reload'));
    expect(order).toEqual(['keychain_set {"value":"{\\"slug\\":\\"acme\\",\\"token\\":\\"tok\\"}"}', 'reload']);
  });

  it("keeps an administrator's token kept aside beside a new binding", async () => {
    const invoke = vi.fn(async () => null);
    window.__VELLUMDESK__ = { invoke };
    applyDesktopSession({ slug: 'acme', token: 'acting', administratorToken: 'own' });
    await bindDesktopSession('acme-studio', vi.fn());
    expect(invoke).toHaveBeenCalledWith('keychain_set', {
      value: '{"slug":"acme-studio","token":"acting","administratorToken":"own"}',
    });
  });

  it('does not reload when the vault cannot be written', async () => {
    window.__VELLUMDESK__ = { invoke: () => Promise.reject(new Error('Platform secure storage failure: full')) };
    setSessionToken('tok');
    const reload = vi.fn();
    await expect(bindDesktopSession('acme', reload)).rejects.toThrow('full');
    expect(reload).not.toHaveBeenCalled();
  });
});
