// Where the focus goes back when a dialog closes. Radix returns it to the element that held it
// when the dialog opened; for a dialog opened from a menu entry that entry has left with its
// menu, and the focus would fall to the page's start. So the controls outside menus that were
// last focused or pressed are kept, newest last: once the dialog is gone, the newest one still on
// the page is the one that opened it (for a menu entry, the menu's button). They are held weakly:
// a control on a page that has closed would otherwise keep that page's whole detached tree alive.
const MENU = '[role="menu"], [role="listbox"]';
const CONTROL = 'button, a[href], input, select, textarea, [tabindex]';
const KEPT = 20;
const recent: WeakRef<HTMLElement>[] = [];

function remember(event: Event): void {
  const target = event.target instanceof Element ? event.target : null;
  // A pressed button need not take the focus (a menu's button does not), so presses count too.
  const control = event.type === 'pointerdown' ? target?.closest(CONTROL) : target;
  if (!(control instanceof HTMLElement) || control.closest(MENU)) return;
  const known = recent.findIndex((entry) => entry.deref() === control);
  if (known >= 0) recent.splice(known, 1);
  recent.push(new WeakRef(control));
  if (recent.length > KEPT) recent.shift();
}

if (typeof document !== 'undefined') {
  document.addEventListener('focusin', remember, true);
  document.addEventListener('pointerdown', remember, true);
}

/** The control outside menus last focused or pressed that is still on the page. */
export function lastFocusedControl(): HTMLElement | null {
  for (let index = recent.length - 1; index >= 0; index -= 1) {
    const control = recent[index]!.deref();
    if (control?.isConnected) return control;
  }
  return null;
}
