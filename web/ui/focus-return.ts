// Where the focus goes back when a dialog closes. Radix returns it to the element that held it
// when the dialog opened; for a dialog opened from a menu entry that entry has left with its
// menu, and the focus would fall to the page's start. So the last control outside a menu that
// held the focus is kept: for a menu entry, the button that opened the menu.
const MENU = '[role="menu"], [role="listbox"]';
let lastControl: HTMLElement | null = null;

function remember(event: FocusEvent): void {
  const target = event.target;
  if (target instanceof HTMLElement && !target.closest(MENU)) lastControl = target;
}

if (typeof document !== 'undefined') document.addEventListener('focusin', remember, true);

/** The control outside menus that last held the focus, while it is still on the page. */
export function lastFocusedControl(): HTMLElement | null {
  return lastControl?.isConnected ? lastControl : null;
}
