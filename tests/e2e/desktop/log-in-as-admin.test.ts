// "Log in as Admin" in the desktop window: the impersonation's token is bound in the vault with
// the administrator's own token kept aside, the window opens the organisation's portal as its
// admin and keeps it across a restart; stopping ends the impersonation and returns the window
// to the administrator's own session, which, as before the impersonation, lives in memory only.
import { describe, expect, it } from 'vitest';
import {
  clearVault,
  control,
  portalShown,
  readVault,
  signIn,
  useDesktopPortalUnderTest,
  windowsPerTest,
  waitForPath,
  waitForText,
} from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();
const openWindow = windowsPerTest(local);

describe('logging in as an organisation admin from the desktop window', () => {
  it('binds the organisation, survives a restart and returns to the administration when stopped', async () => {
    await clearVault();
    const first = await openWindow();
    await signIn(first, local.server, 'superadmin@vellumdesk.test');
    await waitForText(first, 'Organizations');
    await first.click(await control(first, 'Studio North'));
    await first.waitFor(`return location.pathname.startsWith('/organizations/');`, 'the organisation page');
    await first.click(await control(first, 'Log in as Admin'));
    await portalShown(first);
    const stored = await readVault();
    const binding = /^\{"slug":"studio-north","token":"([^"]+)","administratorToken":"([^"]+)"\}$/.exec(stored ?? '');
    expect(binding, stored ?? 'no vault entry').not.toBeNull();
    expect(binding![1]).not.toBe(binding![2]);
    await first.close();

    const second = await openWindow();
    await portalShown(second);
    expect(await readVault()).toBe(stored);
    await second.click(await second.findCss('header button[aria-label="User menu"]'));
    await second.click(await control(second, 'Stop impersonating'));
    // The administrator's own session is back in a window started after the impersonation: the
    // administration shows again, and the binding made for the impersonation is gone, so a
    // restart asks for sign-in as it would have before.
    await waitForPath(second, '/');
    await waitForText(second, 'Create new');
    expect(await readVault()).toBeNull();
    await second.close();

    const third = await openWindow();
    await waitForPath(third, '/login');
  });
});
