/**
 * The shapes the viewers hand to the comment pins: a drawn page (or the image as page 1) and
 * the playing recording.
 */
export interface DrawnPage {
  /** Counted from 1; 1 for an image. */
  page: number;
  /** Zoom in percent. */
  zoom: number;
  /** The drawn canvas or image, for measuring; null until it is drawn. */
  surface: HTMLElement | null;
  /** True while Space is held for panning: no pins may be placed then. */
  panning: boolean;
}

export interface Playback {
  currentTimeMs: number;
  /** Null until the metadata has loaded. */
  durationMs: number | null;
  playing: boolean;
  /** The timeline's width in pixels, when the player knows it. */
  timelineWidthPx?: number;
  seek: (timeMs: number) => void;
  play: () => void;
  pause: () => void;
}

/** Where presses do not close a pin's pop-up: markers, thread summaries and the viewer controls. */
export const KEEPS_POP_UP_OPEN =
  '[data-pin-marker], [data-thread-id], [data-viewer-controls], [role="menu"], [role="dialog"]';
