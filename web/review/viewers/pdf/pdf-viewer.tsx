import { useEffect, type ReactNode, type Ref } from 'react';
import type { ViewMode } from '@/review/file-page/review-types';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { PdfContinuousViewer, type ContinuousOperations } from './pdf-continuous-viewer';
import { usePdfDocument } from './pdf-document';
import { PdfPaginatedViewer } from './pdf-paginated-viewer';

export interface PdfViewerProps {
  url: string;
  viewMode: ViewMode;
  page: number;
  onPageChange: (page: number) => void;
  onPageCount: (count: number) => void;
  zoom: number;
  overlays: ViewerOverlays;
  panning: boolean;
  scrollElement: HTMLElement | null;
  continuous: Ref<ContinuousOperations>;
  onFailed: () => void;
  loading: ReactNode;
}

/** A PDF page by page or as one continuous scroll, rendered in the renderer's worker. */
export function PdfViewer({ url, viewMode, continuous, scrollElement, loading, ...props }: PdfViewerProps) {
  const state = usePdfDocument(url);
  const { onFailed } = props;
  useEffect(() => {
    if (state.status === 'failed') onFailed();
  }, [state.status, onFailed]);
  if (state.status === 'failed') return null;
  if (state.status === 'loading' || !scrollElement) return <>{loading}</>;
  if (viewMode === 'scroll') {
    return (
      <PdfContinuousViewer
        {...props}
        document={state.document}
        scrollElement={scrollElement}
        operations={continuous}
        loading={loading}
      />
    );
  }
  return <PdfPaginatedViewer {...props} document={state.document} />;
}
