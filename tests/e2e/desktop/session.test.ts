// The desktop session end to end: the real host under WebKitWebDriver, the real local server
// (on the port the built user interface expects), and the Secret Service holding the vault.
import { describe, expect, it } from 'vitest';
import { expectAccessibleWindow } from '../support/accessibility';
import { type DesktopWindow, keepScreenshot } from '../support/desktop-session';
import {
  clearVault,
  control,
  portalShown,
  readVault,
  signIn as signInWith,
  useDesktopPortalUnderTest,
  windowsPerTest,
  waitForPath,
  waitForText,
} from '../support/desktop-steps';

const UNAUTHORIZED_TEXT = 'Please sign in again.';
const local = useDesktopPortalUnderTest();
const openWindow = windowsPerTest(local);

const signIn = (target: DesktopWindow, email: string) => signInWith(target, local.server, email);

const navigationButtons = (target: DesktopWindow) =>
  target.execute<{ back: boolean; forward: boolean }>(
    `const enabled = (label) => !document.querySelector('header button[aria-label="' + label + '"]').disabled;
     return { back: enabled('Back'), forward: enabled('Forward') };`,
  );

// The buttons follow the history a render after the address changes, so wait for their state.
async function expectNavigation(target: DesktopWindow, expected: { back: boolean; forward: boolean }) {
  await target
    .waitFor(
      `const enabled = (label) => !document.querySelector('header button[aria-label="' + label + '"]').disabled;
       return enabled('Back') === ${expected.back} && enabled('Forward') === ${expected.forward};`,
      'the Back and Forward buttons to follow the history',
    )
    .catch(() => undefined);
  expect(await navigationButtons(target)).toEqual(expected);
}

describe('the desktop session', () => {
  it('binds the organisation after sign-in, keeps it in the vault and reopens the portal after a restart', async () => {
    await clearVault();
    const first = await openWindow();
    await signIn(first, 'admin@studio-north.test');
    await portalShown(first);
    const stored = await readVault();
    expect(stored).toMatch(/^\{"slug":"studio-north","token":"[^"]+"\}$/);
    await first.waitFor(`return document.querySelector('main table tbody tr') !== null;`, 'the listed files');
    // The organisation's brand colours the title bar too: the user's avatar wears Studio North's teal.
    await expect
      .poll(() =>
        first.execute<string | null>(
          `const avatar = document.querySelector('header button[aria-label="User menu"] .bg-primary');
           return avatar ? getComputedStyle(avatar).backgroundColor : null;`,
        ),
      )
      .toBe('rgb(15, 118, 110)');
    await keepScreenshot('desktop-portal.png');
    await expectAccessibleWindow(first, 'the files page in the desktop window');
    await first.close();

    const second = await openWindow();
    await portalShown(second);
    expect(await second.execute<string>('return location.href;')).toBe('vellumdesk://localhost/files');
    expect(await readVault()).toBe(stored);
  });

  it('enables Back and Forward as the history allows', async () => {
    const target = await openWindow();
    await portalShown(target);
    await target.waitFor(`return document.querySelector('main table tbody tr') !== null;`, 'the listed files');
    await expectNavigation(target, { back: false, forward: false });

    await target.click(await control(target, 'Received'));
    await waitForPath(target, '/received');
    await expectNavigation(target, { back: true, forward: false });

    await target.click(await target.findCss('header button[aria-label="Back"]'));
    await waitForPath(target, '/files');
    await expectNavigation(target, { back: false, forward: true });

    await target.click(await target.findCss('header button[aria-label="Forward"]'));
    await waitForPath(target, '/received');
    await expectNavigation(target, { back: true, forward: false });

    await target.click(await target.findCss('header button[aria-label="Back"]'));
    await waitForPath(target, '/files');
    await target.click(await control(target, 'Received'));
    await waitForPath(target, '/received');
    await expectNavigation(target, { back: true, forward: false });
  });

  it('keeps the portal when a later read of the membership fails, and says what failed', async () => {
    const target = await openWindow();
    await portalShown(target);
    // The portal's next membership answer is "unauthorized"; the window reports being back
    // online, so the membership is read again. The last good membership keeps the portal.
    await target.execute(`
      const realFetch = window.fetch;
      window.fetch = (input, init) => {
        const url = typeof input === 'string' ? input : input.url;
        if (url.endsWith('/api/portal/me')) {
          return Promise.resolve(new Response(JSON.stringify({ error: { code: 'unauthorized' } }), {
            status: 401, headers: { 'content-type': 'application/json' } }));
        }
        return realFetch(input, init);
      };
      window.dispatchEvent(new Event('online'));`);
    await waitForText(target, UNAUTHORIZED_TEXT);
    await waitForText(target, 'All files');
    expect(await readVault()).toMatch(/^\{"slug":"studio-north","token":"[^"]+"\}$/);
  });

  it('signs out from the user menu: the vault is cleared and the window shows sign-in', async () => {
    await clearVault();
    const target = await openWindow();
    await signIn(target, 'member@studio-north.test');
    await portalShown(target);
    expect(await readVault()).toMatch(/^\{"slug":"studio-north","token":"[^"]+"\}$/);

    await target.click(await target.findCss('header button[aria-label="User menu"]'));
    await target.click(await control(target, 'Log out'));
    await waitForPath(target, '/login');
    await waitForText(target, 'Sign in to Vellumdesk');
    expect(await readVault()).toBeNull();
  });
});
