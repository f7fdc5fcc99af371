// Changing the organisation's slug in the desktop window: the vault's binding follows before the
// window moves, so the next start opens the portal at the new address instead of a dead one.
import { describe, expect, it } from 'vitest';
import { type DesktopWindow } from '../support/desktop-session';
import {
  clearVault,
  control,
  portalShown,
  readVault,
  signIn,
  useDesktopPortalUnderTest,
  windowsPerTest,
  waitForPath,
} from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();
const openWindow = windowsPerTest(local);

async function openOrganizationSettings(target: DesktopWindow): Promise<string> {
  const menu = await target.waitFor<Record<string, string>>(
    `return document.querySelector('header button[aria-label="User menu"]');`,
    'the user menu',
  );
  await target.click(Object.values(menu)[0]!);
  await target.click(await control(target, 'Settings'));
  await waitForPath(target, '/organization-settings');
  return target.waitFor<string>(
    `const field = document.querySelector('#organization-slug'); return field && field.value;`,
    'the slug field',
  );
}

describe('the slug in the desktop window', () => {
  it('follows to the new address and is still there after a restart', async () => {
    await clearVault();
    const first = await openWindow();
    await signIn(first, local.server, 'admin@studio-north.test');
    await portalShown(first);
    expect(await openOrganizationSettings(first)).toBe('studio-north');

    const field = await first.findCss('#organization-slug');
    await first.clear(field);
    await first.type(field, 'north-studio');
    await first.click(await control(first, 'Save'));
    // The move is a full reload: a mark left on this page is gone once it happened.
    await first.execute(`window.beforeTheMove = true;`);
    await first.click(await control(first, 'Change slug'));
    await first.waitFor(
      `return !window.beforeTheMove && document.querySelector('#organization-slug')?.value === 'north-studio';`,
      'the settings at the new address',
    );
    expect(await readVault()).toMatch(/^\{"slug":"north-studio","token":"[^"]+"\}$/);
    await first.close();

    const second = await openWindow();
    // A cold start of the window under load can take a while before the page even runs.
    await second.waitFor(`return location.pathname === '/files';`, 'the files page', 60_000);
    await portalShown(second);
    expect(await openOrganizationSettings(second)).toBe('north-studio');
  });
});
