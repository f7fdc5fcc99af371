import { describe, expect, it } from 'vitest';
import {
  clickHeaderBox,
  clickRow,
  clickRowBox,
  EMPTY_SELECTION,
  headerBoxState,
  type ClickModifier,
  type RowSelection,
} from './row-selection';

const ORDER = ['a', 'b', 'c', 'd', 'e'];
const state = (selected: string[], anchor: string | null): RowSelection => ({ selected: new Set(selected), anchor });

type Case = [string, RowSelection, string, ClickModifier, string[], string | null];

describe('clicking a row', () => {
  it.each<Case>([
    ['nothing selected, plain', EMPTY_SELECTION, 'c', 'none', ['c'], 'c'],
    ['nothing selected, with Ctrl', EMPTY_SELECTION, 'c', 'toggle', ['c'], 'c'],
    ['Shift with no anchor selects only the row', state(['a'], null), 'c', 'range', ['c'], 'c'],
    ['Shift downwards from the anchor', state(['b'], 'b'), 'd', 'range', ['b', 'c', 'd'], 'b'],
    ['Shift upwards replaces the selection', state(['c', 'e'], 'c'), 'a', 'range', ['a', 'b', 'c'], 'c'],
    ['Shift from an anchor no longer shown', state(['x'], 'x'), 'b', 'range', ['b'], 'b'],
    ['Ctrl adds a row', state(['a'], 'a'), 'c', 'toggle', ['a', 'c'], 'c'],
    ['Ctrl removes a row', state(['a', 'c'], 'a'), 'a', 'toggle', ['c'], 'a'],
    ['plain click selects the row alone', state(['a', 'b'], 'a'), 'd', 'none', ['d'], 'd'],
  ])('%s', (_case, before, key, modifier, selected, anchor) => {
    const after = clickRow(before, key, ORDER, modifier);
    expect([...after.selected].sort()).toEqual(selected);
    expect(after.anchor).toBe(anchor);
  });
});

describe("clicking a row's own box", () => {
  it.each<Case>([
    ['the only selected row, plain, clears', state(['b'], 'b'), 'b', 'none', [], null],
    ['another row, plain, selects it alone', state(['b'], 'b'), 'c', 'none', ['c'], 'c'],
    ['one of several, plain, selects it alone', state(['b', 'c'], 'b'), 'b', 'none', ['b'], 'b'],
    ['the only selected row with Ctrl toggles it off', state(['b'], 'b'), 'b', 'toggle', [], 'b'],
    ['with Shift acts as a range', state(['b'], 'b'), 'd', 'range', ['b', 'c', 'd'], 'b'],
  ])('%s', (_case, before, key, modifier, selected, anchor) => {
    const after = clickRowBox(before, key, ORDER, modifier);
    expect([...after.selected].sort()).toEqual(selected);
    expect(after.anchor).toBe(anchor);
  });
});

describe('the header box', () => {
  it('selects every row with the first as anchor, then clears', () => {
    const all = clickHeaderBox(EMPTY_SELECTION, ORDER);
    expect([...all.selected]).toEqual(ORDER);
    expect(all.anchor).toBe('a');
    expect(clickHeaderBox(all, ORDER)).toEqual(EMPTY_SELECTION);
  });

  it('clears a partial selection rather than completing it', () => {
    expect(clickHeaderBox(state(['b'], 'b'), ORDER)).toEqual(EMPTY_SELECTION);
  });

  it.each<[string[], boolean | 'indeterminate']>([
    [[], false],
    [['a', 'c'], 'indeterminate'],
    [ORDER, true],
  ])('with %o selected shows %s', (selected, shown) => {
    expect(headerBoxState(state(selected, null), ORDER)).toBe(shown);
  });
});
