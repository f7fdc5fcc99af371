import { ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { useEffect } from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { Button } from '@/ui/button';
import { clampPage, type PdfDocument } from './pdf-document';
import { PdfPage } from './pdf-page';

const en = { pageOf: 'Page {pageNumber} of {numPages}', previous: 'Previous page', next: 'Next page' };
const nl = { pageOf: 'Pagina {pageNumber} van {numPages}', previous: 'Vorige pagina', next: 'Volgende pagina' };

export interface PdfPaginatedViewerProps {
  document: PdfDocument;
  page: number;
  onPageChange: (page: number) => void;
  onPageCount: (count: number) => void;
  zoom: number;
  overlays: ViewerOverlays;
  panning: boolean;
  onFailed: () => void;
}

/** One page at a time, with a page bar when the document has more than one. */
export function PdfPaginatedViewer({
  document,
  page,
  onPageChange,
  onPageCount,
  zoom,
  overlays,
  panning,
  onFailed,
}: PdfPaginatedViewerProps) {
  const t = useT(en, nl);
  const numPages = document.numPages;
  useEffect(() => onPageCount(numPages), [numPages, onPageCount]);
  const current = clampPage(page, numPages);
  const goTo = (target: number) => onPageChange(clampPage(target, numPages));
  return (
    <>
      <div className="flex min-w-fit justify-center p-6">
        <PdfPage
          document={document}
          pageNumber={current}
          scale={zoom / 100}
          overlays={overlays}
          panning={panning}
          onGoToPage={goTo}
          onFailed={onFailed}
        />
      </div>
      {numPages > 1 && (
        <div className="fixed bottom-4 left-4 z-10 flex items-center gap-1 rounded-lg border bg-background p-1 shadow-md">
          <Button
            variant="ghost"
            size="icon"
            aria-label={t.previous}
            disabled={current <= 1}
            onClick={() => goTo(current - 1)}
          >
            <ChevronLeftIcon aria-hidden="true" />
          </Button>
          <span className="px-2 text-sm tabular-nums">
            {formatMessage(t.pageOf, { pageNumber: current, numPages })}
          </span>
          <Button
            variant="ghost"
            size="icon"
            aria-label={t.next}
            disabled={current >= numPages}
            onClick={() => goTo(current + 1)}
          >
            <ChevronRightIcon aria-hidden="true" />
          </Button>
        </div>
      )}
    </>
  );
}
