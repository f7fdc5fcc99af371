import type { ReactNode } from 'react';
import type { ViewerOverlays } from '../viewers/viewer-overlays';

/**
 * Holds the comment state of the shown version (pins, drafts, the active thread) for the panel
 * and the overlays. Rendered afresh for every shown version, inside the file page's review
 * context (`useFileReview`).
 */
export function CommentSession({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

/** Pins on pages and images, markers on the media timeline, the pin-mode toggle. */
export function useCommentOverlays(): ViewerOverlays {
  return {};
}
