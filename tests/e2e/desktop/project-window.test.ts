// The agency's project page in the real desktop window: the breadcrumb and the project's actions
// in the title bar, the tabs, the add menu and the file table in the page body.
import { describe, expect, it } from 'vitest';
import { expectAccessibleWindow } from '../support/accessibility';
import { type DesktopWindow, keepScreenshot } from '../support/desktop-session';
import { openFirstProject, useDesktopPortalUnderTest } from '../support/desktop-steps';
import { pagePlacement } from '../support/window-placement';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

const placement = (target: DesktopWindow) => pagePlacement(target, { rows: '[data-testid=file-browser-row]' });

describe('the project page in the desktop window', () => {
  it('shows the tabs and the add menu in the page and the breadcrumb in the title bar', async () => {
    win = await local.signedInWindow();

    await openFirstProject(win);
    await win.waitFor(`return /^\\/clients\\/[^/]+\\/projects\\/[^/]+$/.test(location.pathname);`, 'the project page');
    await win.waitFor(
      `return document.querySelectorAll('main [data-testid=file-browser-row]').length > 0;`,
      'the file rows',
    );

    const page = await placement(win);
    expect(page.crumbs).toMatch(/^Projects \S/);
    expect(page.header).toEqual(expect.arrayContaining(['Projects', 'Open actions menu']));
    expect(page.main).toEqual(expect.arrayContaining(['Files', 'Client uploads', 'Add', 'Last modified']));
    expect(page.header).not.toContain('Add');
    await keepScreenshot('desktop-project-page.png', win);
    await expectAccessibleWindow(win, 'the project page in the desktop window');
  });
});
