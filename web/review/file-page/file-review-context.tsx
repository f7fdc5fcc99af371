import { createContext, useContext, useEffect, useRef, type ReactNode } from 'react';
import type { PortalFile } from '@/api/records/files';
import type { Membership } from '@/api/records/membership';
import type { PinMode, ReviewPanel, ShownVersion, ViewMode } from './review-types';

/**
 * What the file page shares with its viewers and panels for the shown version. The page renders
 * everything below it afresh when the shown version changes, so state kept by a panel or overlay
 * returns to its start for another version without further work.
 */
export interface FileReview {
  fileId: string;
  file: PortalFile;
  version: ShownVersion;
  membership: Membership;
  isAdmin: boolean;
  canDownload: boolean;
  pinMode: PinMode;
  viewMode: ViewMode;
  /** The current page (from 1) and the page count once known. */
  page: number;
  pageCount: number | null;
  zoom: number;
  /** Shows the page: the current page in page-by-page mode, centred in continuous mode. */
  goToPage: (page: number) => void;
  /** Switches the side card's panel (showing the card when hidden). */
  showPanel: (panel: ReviewPanel, options?: { replace?: boolean }) => void;
  /** True while Space is held for panning; no pins are placed then. */
  panning: boolean;
}

const FileReviewContext = createContext<FileReview | null>(null);

export function FileReviewProvider({ value, children }: { value: FileReview; children: ReactNode }) {
  return <FileReviewContext.Provider value={value}>{children}</FileReviewContext.Provider>;
}

/** The shown version and its page state, for the viewers and panels of the file page. */
export function useFileReview(): FileReview {
  const review = useContext(FileReviewContext);
  if (!review) throw new Error('useFileReview must be used inside the file page');
  return review;
}

/**
 * Escape on the file page goes to the first layer that takes it, in the order the layers were
 * registered with their priority (lower first); when none does, the page goes back.
 */
export interface EscapeLayers {
  register(priority: number, handler: () => boolean): () => void;
}

const EscapeLayersContext = createContext<EscapeLayers | null>(null);
export const EscapeLayersProvider = EscapeLayersContext.Provider;

/** Escape priorities of the file page, first asked first. */
export const ESCAPE_PRIORITY = {
  fullScreen: 0,
  pinPopUp: 5,
  pinPlacing: 10,
  composerText: 20,
  activeThread: 30,
} as const;

/**
 * Lets `handler` take Escape on the file page before the way back. The handler answers whether
 * it used the key.
 */
export function useEscapeLayer(priority: number, handler: () => boolean): void {
  const layers = useContext(EscapeLayersContext);
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => layers?.register(priority, () => latest.current()), [layers, priority]);
}
