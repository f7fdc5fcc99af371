import type { MediaPlayback, PageOverlayContext } from '../viewers/viewer-overlays';

/** A drawn page (a PDF page, or the image as page 1), as the viewers hand it to the pins. */
export type DrawnPage = PageOverlayContext;

/** The playing recording, with the width of its timeline when the player has drawn it. */
export type Playback = MediaPlayback;

/** Where presses do not close a pin's pop-up: markers, thread summaries and the viewer controls. */
export const KEEPS_POP_UP_OPEN =
  '[data-pin-marker], [data-thread-id], [data-viewer-controls], [role="menu"], [role="dialog"]';
