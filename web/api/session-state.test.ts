import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyDesktopSession, openRenamedPortal, portalWebOrigin, setSessionToken } from './session-state';

afterEach(() => {
  delete window.__VELLUMDESK__;
  applyDesktopSession(null);
  setSessionToken(null);
});

describe("the portal's web address for links", () => {
  it('is the page origin in a browser', () => {
    applyDesktopSession({ slug: 'studio-north', token: 't' });
    expect(portalWebOrigin(false)).toBe(window.location.origin);
  });

  it("is the bound organisation's portal host in the desktop window, not the private scheme", () => {
    applyDesktopSession({ slug: 'studio-north', token: 't' });
    expect(portalWebOrigin(true)).toMatch(/^https?:\/\/studio-north\.vellumdesk\.localhost(:\d+)?$/);
    expect(portalWebOrigin(true)).not.toBe(window.location.origin);
  });
});

describe('opening the portal after a slug change', () => {
  it('in a browser loads the new host at the path', async () => {
    const go = vi.fn();
    await openRenamedPortal('north-studio', '/organization-settings', false, go);
    expect(go).toHaveBeenCalledWith(
      expect.stringMatching(/^http:\/\/north-studio\.vellumdesk\.localhost(:\d+)?\/organization-settings$/),
    );
  });

  it('in the desktop host rebinds the vault to the new slug before loading the path', async () => {
    const steps: string[] = [];
    const invoke = vi.fn((command: string, args?: Record<string, unknown>) => {
      steps.push(`${command} ${String(args?.value)}`);
      return Promise.resolve(null);
    });
    window.__VELLUMDESK__ = { invoke };
    setSessionToken('desktop-token');
    await openRenamedPortal('north-studio', '/organization-settings', true, (url) => steps.push(`go ${url}`));
    expect(steps).toEqual([
      'keychain_set {"slug":"north-studio","token":"desktop-token"}',
      'go /organization-settings',
    ]);
  });

  it('in the desktop host stays put when the vault refuses the new binding', async () => {
    window.__VELLUMDESK__ = { invoke: () => Promise.reject(new Error('locked')) };
    setSessionToken('desktop-token');
    const go = vi.fn();
    await expect(openRenamedPortal('north-studio', '/organization-settings', true, go)).rejects.toThrow('locked');
    expect(go).not.toHaveBeenCalled();
  });
});
