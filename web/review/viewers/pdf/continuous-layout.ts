export const PAGE_GAP = 16;
export const LIST_END_SPACE = 96;

/** Start offsets of the rows (from the list's top) for page heights at scale 1 and a zoom. */
export function rowStarts(heights: readonly number[], zoom: number): number[] {
  const starts: number[] = [];
  let offset = 0;
  for (const height of heights) {
    starts.push(offset);
    offset += (height * zoom) / 100 + PAGE_GAP;
  }
  return starts;
}

/** The first row whose end lies below `top` (list coordinates), counted from 0. */
export function rowAt(heights: readonly number[], zoom: number, top: number): number {
  const starts = rowStarts(heights, zoom);
  const index = starts.findIndex((start, row) => start + ((heights[row] ?? 0) * zoom) / 100 > top);
  return index === -1 ? Math.max(0, heights.length - 1) : index;
}

/** A list's page heights at scale 1 and its zoom. */
export interface ListShape {
  heights: readonly number[];
  zoom: number;
}

/**
 * Where the list scrolls to after a change of zoom or of the page heights, so that the row at the
 * top stays there at the same fraction of its height.
 */
export function keepPoint(from: ListShape, to: ListShape, top: number): number {
  if (from.heights.length === 0) return top;
  const row = rowAt(from.heights, from.zoom, top);
  const oldStart = rowStarts(from.heights, from.zoom)[row] ?? 0;
  const oldHeight = ((from.heights[row] ?? 0) * from.zoom) / 100;
  const fraction = oldHeight > 0 ? Math.min(1, Math.max(0, (top - oldStart) / oldHeight)) : 0;
  const newStart = rowStarts(to.heights, to.zoom)[row] ?? 0;
  return newStart + fraction * (((to.heights[row] ?? 0) * to.zoom) / 100);
}

/** The list's whole height: every row, the gaps between them and the space at the end. */
export function listHeight(heights: readonly number[], zoom: number): number {
  if (heights.length === 0) return LIST_END_SPACE;
  const rows = heights.reduce((sum, height) => sum + (height * zoom) / 100, 0);
  return rows + PAGE_GAP * (heights.length - 1) + LIST_END_SPACE;
}
