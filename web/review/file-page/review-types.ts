import type { FileVersion } from '@/api/records/files';

/** The version the file page shows; every panel and viewer of the page works on it. */
export type ShownVersion = Pick<
  FileVersion,
  'id' | 'versionNumber' | 'name' | 'mimeType' | 'sizeBytes' | 'shareStatus' | 'reviewDecision' | 'uploaderRole'
>;

/** How comments attach to the shown version: a place on a page or image, a moment, or not at all. */
export type PinMode = 'coordinate' | 'timestamp' | 'none';

/** The side card's two panels. */
export type ReviewPanel = 'comments' | 'preflight';

/** How PDFs are shown: one page at a time, or all pages in one scroll. */
export type ViewMode = 'paginated' | 'scroll';
