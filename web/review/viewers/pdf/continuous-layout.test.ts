import { describe, expect, it } from 'vitest';
import { keepPointOnZoom, listHeight, rowAt, rowStarts } from './continuous-layout';

const heights = [800, 800, 400, 800];

describe('the continuous page list', () => {
  it('places rows 16 pixels apart at the zoomed height', () => {
    expect(rowStarts(heights, 100)).toEqual([0, 816, 1632, 2048]);
    expect(rowStarts(heights, 200)).toEqual([0, 1616, 3232, 4048]);
    expect(listHeight(heights, 100)).toBe(2048 + 800 + 96);
  });

  it.each([
    [0, 0],
    [799, 0],
    [800, 1], // the gap belongs to the next row: page 1 ended above the top
    [1700, 2],
    [99_999, 3],
  ])('at scroll top %i the current row is %i', (top, row) => {
    expect(rowAt(heights, 100, top)).toBe(row);
  });

  it('keeps the same page and the same point of it at the top when zooming', () => {
    // A quarter into the second page at 100 %.
    const target = keepPointOnZoom(heights, 100, 200, 816 + 200);
    expect(target).toBe(1616 + 400);
    expect(keepPointOnZoom(heights, 200, 100, target)).toBe(816 + 200);
  });
});
