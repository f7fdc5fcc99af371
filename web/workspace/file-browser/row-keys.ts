import { useCallback, useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from 'react';

/** The row a key moves focus to from row `current` of `count`, or null when the key is not ours. */
export function nextRowIndex(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return Math.min(current + 1, count - 1);
    case 'ArrowUp':
      return Math.max(current - 1, 0);
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/**
 * Arrow keys, Home and End move focus between the rows of a table body. A long list draws only
 * the rows in view, so Tab alone never reaches the others: `reveal` scrolls the wanted row into
 * the drawn range, and focus lands on its element marked `data-row-focus` once it is drawn.
 */
export function useRowKeys(
  body: RefObject<HTMLTableSectionElement | null>,
  count: number,
  reveal: (index: number) => void,
): (event: KeyboardEvent<HTMLTableSectionElement>) => void {
  const pending = useRef<number | null>(null);

  const focusPending = useCallback(() => {
    if (pending.current === null) return;
    const row = body.current?.querySelector(`tr[data-index="${pending.current}"]`);
    if (!row) return;
    pending.current = null;
    // A row being renamed has no link to focus; the field keeps its place.
    row.querySelector<HTMLElement>('[data-row-focus]')?.focus();
  }, [body]);

  // The wanted row may be drawn only after the scroll it asked for.
  useLayoutEffect(focusPending);

  return (event) => {
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target = event.target instanceof Element ? event.target : null;
    // Fields, open menus and a row being dragged keep their own keys.
    if (!target || target.closest('input, textarea, [role="menu"], [aria-pressed="true"]')) return;
    const row = target.closest<HTMLElement>('tr[data-index]');
    const next = row ? nextRowIndex(event.key, Number(row.dataset.index), count) : null;
    if (next === null) return;
    event.preventDefault();
    pending.current = next;
    reveal(next);
    focusPending();
  };
}
