// The client pages in the real desktop window: the breadcrumb and the client's controls sit in
// the title bar, the page's own actions in the page body.
import { describe, expect, it } from 'vitest';
import { expectAccessibleWindow } from '../support/accessibility';
import { type DesktopWindow, keepScreenshot } from '../support/desktop-session';
import { control, useDesktopPortalUnderTest, waitForPath } from '../support/desktop-steps';
import { pagePlacement } from '../support/window-placement';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

const placement = (target: DesktopWindow) => pagePlacement(target, { mainCrumbs: '[data-testid=portal-breadcrumb]' });

describe('the client pages in the desktop window', () => {
  it('puts the breadcrumb and the client controls into the title bar and the actions into the page', async () => {
    win = await local.signedInWindow();

    await win.click(await control(win, 'Clients'));
    await waitForPath(win, '/clients');
    await win.waitFor(
      `return document.querySelectorAll('main [data-testid=client-row]').length === 2;`,
      'the client rows',
    );
    const list = await placement(win);
    // The list names itself in the title bar with its one crumb.
    expect(list.crumbs).toBe('Clients');
    expect(list.mainCrumbs).toBe(0);
    expect(list.main).toContain('New client');
    expect(list.header).not.toContain('New client');

    await win.click(await win.findCss('main [data-testid=client-row] a'));
    await win.waitFor(`return /^\\/clients\\/[^/]+$/.test(location.pathname);`, "a client's page");
    await win.waitFor(`return !!document.querySelector('header [data-testid=portal-breadcrumb]');`, 'the breadcrumb');
    await win.waitFor(`return document.querySelector('main [role=tab]')?.textContent === 'Projects';`, 'the tabs');
    const page = await placement(win);
    expect(page.crumbs).toBe('Clients Acme Co');
    expect(page.header).toEqual(
      expect.arrayContaining(['Back', 'Forward', 'Clients', 'Star this client', 'Open actions menu', 'User menu']),
    );
    expect(page.mainCrumbs).toBe(0);
    expect(page.main).toEqual(expect.arrayContaining(['Projects', 'Team', 'New project']));
    expect(page.header).not.toContain('New project');
    await keepScreenshot('desktop-client-page.png', win);
    await expectAccessibleWindow(win, "a client's page in the desktop window");

    // The title bar's actions menu works from there.
    await win.click(await win.findCss('header button[aria-label="Open actions menu"]'));
    await win.waitFor(
      `return [...document.querySelectorAll('[role=menuitem]')].map((item) => item.textContent).join('|') === 'Rename client|Delete client…';`,
      'the client actions',
    );
  });
});
