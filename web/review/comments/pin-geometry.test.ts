import { describe, expect, it } from 'vitest';
import { pinPointFromClick, popUpPosition, timelinePercent } from './pin-geometry';

describe('pinPointFromClick', () => {
  const page = { left: 100, top: 50, width: 400, height: 800 };
  it.each([
    ['the middle', page, 300, 450, 50, 50],
    ['the top-left corner', page, 100, 50, 0, 0],
    ['the bottom-right corner', page, 500, 850, 100, 100],
    ['left of and above the page', page, 90, 10, 0, 0],
    ['right of and below the page', page, 520, 900, 100, 100],
    // At 200 % zoom the drawn page is twice as large; the same spot of the page gives the same point.
    ['a zoomed page', { left: 100, top: 50, width: 800, height: 1600 }, 500, 850, 50, 50],
    // Scrolled down: the page's top edge is above the view.
    ['a scrolled page', { left: 100, top: -750, width: 400, height: 800 }, 200, 50, 25, 100],
    ['a quarter across', page, 200, 250, 25, 25],
    ['a page not yet measured', { left: 0, top: 0, width: 0, height: 0 }, 10, 10, 0, 0],
  ])('%s', (_case, box, x, y, xPercent, yPercent) => {
    expect(pinPointFromClick(x, y, box)).toEqual({ xPercent, yPercent });
  });
});

describe('timelinePercent', () => {
  it.each([
    [2_500, 10_000, 25],
    [0, 10_000, 0],
    [12_000, 10_000, 100],
    [1_000, null, null],
    [1_000, 0, null],
  ])('%d of %s', (time, duration, percent) => {
    expect(timelinePercent(time, duration)).toBe(percent);
  });
});

describe('popUpPosition', () => {
  const size = { width: 300, height: 200 };
  const area = { width: 1000, height: 800 };
  it.each([
    ['beside the point', { x: 100, y: 100 }, { left: 112, top: 88 }],
    ['pushed in from the right edge', { x: 900, y: 100 }, { left: 692, top: 88 }],
    ['pushed down from the top edge', { x: 100, y: 5 }, { left: 112, top: 8 }],
    ['pushed up from the bottom edge', { x: 100, y: 790 }, { left: 112, top: 592 }],
  ])('%s', (_case, point, corner) => {
    expect(popUpPosition(point, size, area)).toEqual(corner);
  });
});
