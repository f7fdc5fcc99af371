import { describe, expect, it } from 'vitest';
import { nextRowIndex } from './row-keys';

describe('moving between rows with the keys', () => {
  it.each<[string, string, number, number, number | null]>([
    ['down', 'ArrowDown', 3, 10, 4],
    ['down from the last row stays', 'ArrowDown', 9, 10, 9],
    ['up', 'ArrowUp', 3, 10, 2],
    ['up from the first row stays', 'ArrowUp', 0, 10, 0],
    ['Home goes to the first row', 'Home', 7, 10, 0],
    ['End goes to the last row, drawn or not', 'End', 0, 5000, 4999],
    ['other keys are left alone', 'Enter', 3, 10, null],
    ['an empty table takes no keys', 'ArrowDown', 0, 0, null],
  ])('%s', (_case, key, current, count, expected) => {
    expect(nextRowIndex(key, current, count)).toBe(expected);
  });
});
