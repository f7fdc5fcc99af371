// Moving a file by dragging its row onto a folder row in the real desktop window, with the
// pointer as the user's mouse moves it.
import { describe, expect, it } from 'vitest';
import type { DesktopWindow } from '../support/desktop-session';
import { control, useDesktopPortalUnderTest } from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();

const rowSelector = (name: string) =>
  `[...document.querySelectorAll('main [data-testid=file-browser-row]')]
     .find((row) => row.querySelector('a')?.textContent.trim() === ${JSON.stringify(name)})`;

/** The middle of a row in the window's coordinates, once it is shown. */
const rowPoint = (win: DesktopWindow, name: string) =>
  win.waitFor<{ x: number; y: number }>(
    `const row = ${rowSelector(name)};
     if (!row) return null;
     const box = row.getBoundingClientRect();
     return { x: Math.round(box.left + 60), y: Math.round(box.top + box.height / 2) };`,
    `the row ${name}`,
  );

describe('moving in the desktop window', () => {
  it('drops a file row onto a folder row and finds the file inside', async () => {
    const win = await local.signedInWindow();

    await win.click(await control(win, 'Clients'));
    await win.click(await control(win, 'Bloom Bakery'));
    await win.click(await control(win, 'Brand refresh'));
    const from = await rowPoint(win, 'moodboard.jpg');
    const to = await rowPoint(win, 'Drafts');

    const steps = 8;
    const glide = Array.from({ length: steps }, (_, index) => ({
      type: 'pointerMove',
      duration: 30,
      x: Math.round(from.x + ((to.x - from.x) * (index + 1)) / steps),
      y: Math.round(from.y + 12 + ((to.y - from.y - 12) * (index + 1)) / steps),
    }));
    await win.performActions([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', duration: 0, x: from.x, y: from.y },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerMove', duration: 50, x: from.x, y: from.y + 4 },
          { type: 'pointerMove', duration: 50, x: from.x, y: from.y + 12 },
          ...glide,
          { type: 'pause', duration: 200 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);

    await win.waitFor(`return !(${rowSelector('moodboard.jpg')});`, 'the moved row to leave');
    await win.click(await control(win, 'Drafts'));
    await win.waitFor(`return /\\/projects\\/[^/]+\\/[^/]+$/.test(location.pathname);`, 'the Drafts folder');
    await win.waitFor(`return !!(${rowSelector('moodboard.jpg')});`, 'the moved file in Drafts', 40_000);
    expect(await win.execute<string>(`return document.querySelector('main').innerText;`)).not.toContain(
      'Final artwork',
    );
  });
});
