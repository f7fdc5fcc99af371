import type { ReactNode } from 'react';
import type { ViewerOverlays } from '../viewers/viewer-overlays';

/** What the file page's toolbar and side card need from the preflight check of the shown version. */
export interface PreflightActions {
  /** Null when the shown version can be checked; else why not (the Preflight tab's tooltip). */
  unavailableReason: string | null;
  /** False until the version's check result has loaded: Share waits for it. */
  shareReady: boolean;
  /** Passes the share gate, then calls `openShareSheet`, at once or from the gate's dialog. */
  gateShare(openShareSheet: () => void): void;
  /** Starts a check of the shown version; null when not offered. */
  runPreflight: (() => void) | null;
}

/**
 * Holds the preflight state of the shown version (filters, the gate dialog) and draws its
 * dialogs. Rendered afresh for every shown version inside the review context (`useFileReview`).
 */
export function PreflightSession({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

export function usePreflightActions(): PreflightActions {
  return {
    unavailableReason: null,
    shareReady: true,
    gateShare: (openShareSheet) => openShareSheet(),
    runPreflight: null,
  };
}

/** Finding highlights on PDF pages. */
export function usePreflightOverlays(): ViewerOverlays {
  return {};
}
