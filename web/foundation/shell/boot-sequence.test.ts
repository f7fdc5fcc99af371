import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { apiClient } from '../../api/api-client';
import { runBoot, type ApplicationModule } from './boot-sequence';
import {
  bindDesktopSession,
  getBoundSlug,
  getSessionToken,
  hasBoundSlug,
  setSessionToken,
} from '../../api/session-state';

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
async function bootRecording(keychainGet?: () => Promise<unknown>) {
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
  await runBoot({
    startErrorReporting: async () => void steps.push('error reporting'),
    loadApplication: async () => {
      steps.push('load application');
      return application;
    },
    rootElement: () => root,
  });
  return steps;
}

describe('boot', () => {
  it('applies the stored session before the application module is even requested', async () => {
    const steps = await bootRecording(async () => '{"slug":"acme","token":"tok"}');
    expect(steps).toEqual([
      'error reporting',
      'keychain_get',
      'base https://acme.vellumdesk.localhost:8443',
      'token tok',
      'load application',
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
    const steps = await bootRecording(keychainGet);
    expect(steps).toEqual([
      'error reporting',
      'keychain_get',
      'base https://app.vellumdesk.localhost:8443',
      'token null',
      'load application',
      'mount true',
    ]);
    expect([getSessionToken(), hasBoundSlug()]).toEqual([null, false]);
  });

  it('calls no host command in a browser', async () => {
    const steps = await bootRecording();
    expect(steps).toEqual(['error reporting', 'load application', 'mount true']);
  });

  it('fails loudly when the entry page has no mount element', async () => {
    await expect(
      runBoot({
        startErrorReporting: async () => {},
        loadApplication: async () => ({ mountApplication: vi.fn() }),
        rootElement: () => null,
      }),
    ).rejects.toThrow('no #root element');
  });
});

describe('binding an organisation', () => {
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

  it('does not reload when the vault cannot be written', async () => {
    window.__VELLUMDESK__ = { invoke: () => Promise.reject(new Error('Platform secure storage failure: full')) };
    setSessionToken('tok');
    const reload = vi.fn();
    await expect(bindDesktopSession('acme', reload)).rejects.toThrow('full');
    expect(reload).not.toHaveBeenCalled();
  });
});
