import { describe, expect, it } from 'vitest';
import { keepPoint, listHeight, rowAt, rowStarts } from './continuous-layout';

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
    const target = keepPoint({ heights, zoom: 100 }, { heights, zoom: 200 }, 816 + 200);
    expect(target).toBe(1616 + 400);
    expect(keepPoint({ heights, zoom: 200 }, { heights, zoom: 100 }, target)).toBe(816 + 200);
  });

  it('keeps the same page and point at the top when the read heights replace the first guess', () => {
    // Every page guessed at the first page's height; the third turns out half as tall.
    const guessed = [800, 800, 800, 800];
    // Half-way into the fourth page.
    const target = keepPoint({ heights: guessed, zoom: 150 }, { heights, zoom: 150 }, 3 * 1216 + 600);
    expect(target).toBe(2 * 1216 + 616 + 600);
    // Above the changed page nothing moves.
    expect(keepPoint({ heights: guessed, zoom: 100 }, { heights, zoom: 100 }, 900)).toBe(900);
  });
});
