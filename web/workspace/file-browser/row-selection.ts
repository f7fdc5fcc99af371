/** Selected row keys and the row a Shift range starts from. */
export interface RowSelection {
  selected: ReadonlySet<string>;
  anchor: string | null;
}

/** How a click was made: with Shift, with Ctrl or Cmd, or plain. */
export type ClickModifier = 'range' | 'toggle' | 'none';

export const EMPTY_SELECTION: RowSelection = { selected: new Set(), anchor: null };

export function modifierOf(event: { shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }): ClickModifier {
  if (event.shiftKey) return 'range';
  return event.ctrlKey || event.metaKey ? 'toggle' : 'none';
}

const only = (key: string): RowSelection => ({ selected: new Set([key]), anchor: key });

/**
 * A click on a selectable row. `order` holds the selectable rows' keys in display order. With
 * nothing selected the row alone is selected; Shift selects from the anchor (or the row itself)
 * to the row, replacing the selection; Ctrl or Cmd toggles the row; a plain click selects it
 * alone. The row clicked last becomes the anchor, except for a Shift range.
 */
export function clickRow(
  state: RowSelection,
  key: string,
  order: readonly string[],
  modifier: ClickModifier,
): RowSelection {
  if (state.selected.size === 0) return only(key);
  if (modifier === 'range') {
    const anchor = state.anchor !== null && order.includes(state.anchor) ? state.anchor : key;
    const from = order.indexOf(anchor);
    const to = order.indexOf(key);
    if (to === -1) return state;
    const [start, end] = from <= to ? [from, to] : [to, from];
    return { selected: new Set(order.slice(start, end + 1)), anchor };
  }
  if (modifier === 'toggle') {
    const selected = new Set(state.selected);
    if (selected.has(key)) selected.delete(key);
    else selected.add(key);
    return { selected, anchor: key };
  }
  return only(key);
}

/** A click on a row's own box: a plain click on the only selected row clears the selection. */
export function clickRowBox(
  state: RowSelection,
  key: string,
  order: readonly string[],
  modifier: ClickModifier,
): RowSelection {
  if (modifier === 'none' && state.selected.size === 1 && state.selected.has(key)) return EMPTY_SELECTION;
  return clickRow(state, key, order, modifier);
}

/** The header box clears any selection, else selects every selectable row. */
export function clickHeaderBox(state: RowSelection, order: readonly string[]): RowSelection {
  if (state.selected.size > 0 || order.length === 0) return EMPTY_SELECTION;
  return { selected: new Set(order), anchor: order[0]! };
}

/** Checked when every selectable row is selected, a dash when only some are. */
export function headerBoxState(state: RowSelection, order: readonly string[]): boolean | 'indeterminate' {
  if (state.selected.size === 0) return false;
  const count = order.filter((key) => state.selected.has(key)).length;
  if (count === 0) return false;
  return count === order.length ? true : 'indeterminate';
}
