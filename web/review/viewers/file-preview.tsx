import type { ViewerOverlays } from './viewer-overlays';

export interface FilePreviewProps {
  overlays: ViewerOverlays;
}

/** The preview of the shown version in the viewer its kind asks for. */
export function FilePreview(_props: FilePreviewProps) {
  return null;
}
