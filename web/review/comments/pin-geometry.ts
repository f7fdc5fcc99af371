/** A rectangle in client pixels, as `getBoundingClientRect` gives it. */
export interface ClientBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const clampPercent = (value: number) => (Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0);

/**
 * Where a click lands on a drawn page or image, as percentages of its width and height from its
 * left and top edges, each held within 0 and 100. The box is measured at the time of the click,
 * so zoom and scrolling are already in it.
 */
export function pinPointFromClick(clientX: number, clientY: number, box: ClientBox) {
  return {
    xPercent: clampPercent(((clientX - box.left) / box.width) * 100),
    yPercent: clampPercent(((clientY - box.top) / box.height) * 100),
  };
}

/** Where a timeline marker stands, in percent of the timeline; null while the duration is unknown. */
export function timelinePercent(timeMs: number, durationMs: number | null): number | null {
  if (durationMs === null || !(durationMs > 0)) return null;
  return clampPercent((timeMs / durationMs) * 100);
}

const POP_UP_MARGIN = 8;

/**
 * The top-left corner of a pop-up beside a point: to its right, kept inside the area with a
 * margin of 8 pixels on every side. All in the same coordinates (pixels of the area).
 */
export function popUpPosition(
  point: { x: number; y: number },
  size: { width: number; height: number },
  area: { width: number; height: number },
  gap = 12,
) {
  const fit = (wanted: number, extent: number, room: number) =>
    Math.max(POP_UP_MARGIN, Math.min(wanted, room - extent - POP_UP_MARGIN));
  return { left: fit(point.x + gap, size.width, area.width), top: fit(point.y - gap, size.height, area.height) };
}
