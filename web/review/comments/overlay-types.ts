import type { MediaPlayback, PageOverlayContext } from '@/review/viewers/viewer-overlays';

/** A drawn page (a PDF page, or the image as page 1), as the viewers hand it to the pins. */
export type DrawnPage = PageOverlayContext;

/** The playing recording, with the width of its timeline when the player has drawn it. */
export type Playback = MediaPlayback;

/**
 * Where presses do not close the pin draft: the viewer controls (with their zoom menu) and the
 * side card's own controls (its tabs, hiding and showing it).
 */
export const KEEPS_DRAFT_OPEN = '[data-viewer-controls], [data-side-card-controls]';

/** Where presses do not close a pin's pop-up: besides those of the draft, markers and thread summaries. */
export const KEEPS_POP_UP_OPEN = `${KEEPS_DRAFT_OPEN}, [data-pin-marker], [data-thread-id], [role="menu"], [role="dialog"]`;
