// The search box in the real desktop window: it sits in the title bar, not the side rail, and
// opens a hit with the keyboard.
import { describe, expect, it } from 'vitest';
import { type DesktopWindow } from '../support/desktop-session';
import { useDesktopPortalUnderTest, waitForPath } from '../support/desktop-steps';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

const ENTER = '\uE007';

describe('search in the desktop window', () => {
  it('finds a client from the title bar and opens it with Enter', async () => {
    win = await local.signedInWindow();

    const places = await win.execute<{ header: number; rail: number }>(`return {
      header: document.querySelectorAll('header [role=combobox]').length,
      rail: document.querySelectorAll('nav [role=combobox]').length,
    };`);
    expect(places).toEqual({ header: 1, rail: 0 });

    const field = await win.findCss('header [role=combobox]');
    await win.type(field, 'bloom bak');
    const href = await win.waitFor<string>(
      `const option = document.querySelector('[role=listbox] [role=option][aria-selected=true]');
       return option && option.textContent.includes('Bloom Bakery') ? option.getAttribute('href') : null;`,
      'the highlighted hit',
    );
    expect(href).toMatch(/^\/clients\/[^/]+$/);
    await win.type(field, ENTER);
    await waitForPath(win, href);
    expect(await win.execute<string>(`return document.querySelector('header [role=combobox]').value;`)).toBe('');
  });
});
