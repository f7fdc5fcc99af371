// Walks a page with the Tab key as a keyboard user does and tells which stops give no visible
// sign of having the focus.
import type { Locator, Page } from 'playwright-core';

interface FocusWalk {
  /** Whether the focus has come back to a stop already seen. */
  done(): boolean;
  stop(): FocusStop[];
}

interface FocusStop {
  name: string;
  /** Whether the stop looked different with the focus than without it, or drew an outline. */
  shown: boolean;
}

/**
 * Presses Tab from where the focus is until it comes back to a stop already seen (the page's
 * order wraps around; an open dialog's focus trap keeps the walk inside) and answers every stop.
 */
export async function focusStops(page: Page, limit = 150): Promise<FocusStop[]> {
  await page.evaluate(() => {
    type Look = Record<string, string>;
    const lookOf = (element: Element): Look => {
      const style = getComputedStyle(element);
      return {
        outline:
          style.outlineStyle === 'none' ||
          parseFloat(style.outlineWidth) === 0 ||
          style.outlineColor === 'rgba(0, 0, 0, 0)'
            ? 'none'
            : 'drawn',
        boxShadow: style.boxShadow,
        background: style.backgroundColor,
        border: style.borderColor,
        color: style.color,
        decoration: style.textDecorationLine,
        opacity: style.opacity,
      };
    };
    const nameOf = (element: Element) => {
      const label = element.getAttribute('aria-label') ?? (element.textContent ?? '').trim().slice(0, 40);
      return `${element.tagName.toLowerCase()}${element.getAttribute('role') ? `[role=${element.getAttribute('role')}]` : ''} "${label}"`;
    };
    const walk: { element: Element; name: string; focused: Look; blurred?: Look }[] = [];
    // Without transitions the colours after a focus change are final when read.
    const still = document.createElement('style');
    still.textContent = '*, *::before, *::after { transition: none !important; }';
    document.head.append(still);
    let revisited = false;
    const record = (event: FocusEvent) => {
      // An element that hands the focus on as it gets it (a tab list to its current tab) has
      // its event arrive after the one of the element it handed to: only the holder counts.
      if (event.target !== document.activeElement) return;
      const previous = walk.at(-1);
      if (previous && !previous.blurred) previous.blurred = lookOf(previous.element);
      if (!(event.target instanceof Element)) return;
      if (walk.some((stop) => stop.element === event.target)) revisited = true;
      else walk.push({ element: event.target, name: nameOf(event.target), focused: lookOf(event.target) });
    };
    document.addEventListener('focusin', record);
    (window as unknown as { __focusWalk: FocusWalk }).__focusWalk = {
      done: () => revisited,
      stop() {
        document.removeEventListener('focusin', record);
        const last = walk.at(-1);
        if (last && !last.blurred) {
          (document.activeElement as HTMLElement | null)?.blur();
          last.blurred = lookOf(last.element);
        }
        still.remove();
        return walk.map(({ name, focused, blurred }) => ({
          name,
          shown:
            focused.opacity !== '0' &&
            (focused.outline === 'drawn' || JSON.stringify(focused) !== JSON.stringify(blurred)),
        }));
      },
    };
  });

  for (let press = 0; press < limit; press += 1) {
    await page.keyboard.press('Tab');
    if (await page.evaluate(() => (window as unknown as { __focusWalk: FocusWalk }).__focusWalk.done())) break;
  }
  return page.evaluate(() => (window as unknown as { __focusWalk: FocusWalk }).__focusWalk.stop());
}

/** Fails unless every Tab stop on the page as shown gives a visible sign of its focus. */
export async function expectVisibleFocus(page: Page, state: string): Promise<void> {
  const stops = await focusStops(page);
  const hidden = stops.filter((stop) => !stop.shown).map((stop) => stop.name);
  if (stops.length === 0) throw new Error(`No Tab stop on ${state}`);
  if (hidden.length > 0) {
    throw new Error(`Tab stops on ${state} without a visible focus:\n${hidden.map((name) => `- ${name}`).join('\n')}`);
  }
}

/** Whether the element has the focus now. */
export const hasFocus = (element: Locator) => element.evaluate((node) => node === document.activeElement);

/** Whether the focus is inside the element now. */
export const holdsFocus = (element: Locator) => element.evaluate((node) => node.contains(document.activeElement));
