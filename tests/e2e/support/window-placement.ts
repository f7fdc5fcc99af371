// Where a page of the desktop window shows things: in the title bar (the page's header) or in the
// page body (main).
import type { DesktopWindow } from './desktop-session';

export interface Placement {
  /** Every button, link and tab in the title bar, by its accessible label or else its text. */
  header: string[];
  /** The same for the page body. */
  main: string[];
  /** The title bar's breadcrumb as one line of text, or null when it shows none. */
  crumbs: string | null;
}

/**
 * The page's placement, and for each name in `countInMain` how many elements of the page body
 * match its selector.
 */
export function pagePlacement<Name extends string = never>(
  target: DesktopWindow,
  countInMain: Record<Name, string> = {} as Record<Name, string>,
) {
  return target.execute<Placement & Record<Name, number>>(
    `
    const labels = (root) => [...(root?.querySelectorAll('button, a, [role=tab]') ?? [])]
      .map((element) => element.getAttribute('aria-label') || element.textContent.trim());
    const header = document.querySelector('header');
    const main = document.querySelector('main');
    const counts = Object.fromEntries(
      Object.entries(arguments[0]).map(([name, selector]) => [name, main.querySelectorAll(selector).length]));
    return {
      header: labels(header),
      main: labels(main),
      crumbs: header.querySelector('[data-testid=portal-breadcrumb] ol')?.innerText.replace(/\\s+/g, ' ').trim() ?? null,
      ...counts,
    };`,
    [countInMain],
  );
}
