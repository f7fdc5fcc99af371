// The Received page in the real desktop window: the list of client uploads, its sorting and
// its filters work in the host's web view.
import { describe, expect, it } from 'vitest';
import { type DesktopWindow } from '../support/desktop-session';
import { control, useDesktopPortalUnderTest, waitForPath } from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

const firstNames = (target: DesktopWindow) =>
  target.execute<string[]>(
    `return [...document.querySelectorAll('main [data-testid=client-upload-row] td:first-child')].map((cell) => cell.innerText.trim());`,
  );

describe('the Received page in the desktop window', () => {
  it('lists the client uploads, sorts by name and filters by type', async () => {
    win = await local.signedInWindow();

    await win.click(await control(win, 'Received'));
    await waitForPath(win, '/received');
    await win.waitFor(
      `return document.querySelectorAll('main [data-testid=client-upload-row]').length > 0;`,
      'the upload rows',
    );
    expect(await firstNames(win)).toContain('voiceover.mp3');

    await win.click(await control(win, 'Name'));
    const byName = await firstNames(win);
    expect(byName).toEqual([...byName].sort((a, b) => b.localeCompare(a)));

    await win.click(await control(win, 'Filters'));
    await win.click(await control(win, 'Type'));
    await win.click(await control(win, 'Audio'));
    await win.waitFor(
      `return [...document.querySelectorAll('main button')].some((button) => button.textContent.startsWith('Type: Audio'));`,
      'the type chip',
    );
    expect(await firstNames(win)).toEqual(['voiceover.mp3']);
  });
});
