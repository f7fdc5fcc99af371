import { useVirtualizer } from '@tanstack/react-virtual';
import { useCallback, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState, type Ref } from 'react';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { keepPoint, LIST_END_SPACE, listHeight, PAGE_GAP, rowAt, type ListShape } from './continuous-layout';
import { clampPage, type PdfDocument } from './pdf-document';
import { PdfPage } from './pdf-page';

/** What the continuous viewer lets the page do. */
export interface ContinuousOperations {
  /** The first drawn page whose end lies below the top of the view, from 1. */
  currentPage: () => number;
  /** Scrolls the page to the centre of the view. */
  scrollToPage: (page: number) => void;
}

export interface PdfContinuousViewerProps {
  document: PdfDocument;
  /** The page to start at. */
  page: number;
  zoom: number;
  overlays: ViewerOverlays;
  panning: boolean;
  scrollElement: HTMLElement;
  operations: Ref<ContinuousOperations>;
  onFailed: () => void;
  loading: React.ReactNode;
}

/** Pages whose heights are asked for at once; a batch waits for the one before. */
const HEIGHTS_BATCH = 25;

/**
 * The height of every page at scale 1, read once per document, all of them before anything is
 * drawn: the list knows its whole height from the start, and nothing moves under the reader.
 */
function usePageHeights(document: PdfDocument, onFailed: () => void): number[] | null {
  const [heights, setHeights] = useState<{ document: PdfDocument; heights: number[] } | null>(null);
  useEffect(() => {
    let current = true;
    const heightOf = (page: number) => document.getPage(page).then((proxy) => proxy.getViewport({ scale: 1 }).height);
    const readAll = async () => {
      const read: number[] = [];
      for (let start = 1; start <= document.numPages && current; start += HEIGHTS_BATCH) {
        const pages = Array.from(
          { length: Math.min(HEIGHTS_BATCH, document.numPages - start + 1) },
          (_, index) => start + index,
        );
        read.push(...(await Promise.all(pages.map(heightOf))));
      }
      if (current) setHeights({ document, heights: read });
    };
    readAll().catch(() => current && onFailed());
    return () => {
      current = false;
    };
  }, [document, onFailed]);
  return heights?.document === document ? heights.heights : null;
}

/** All pages one below the other; only the visible ones and two more each side are drawn. */
export function PdfContinuousViewer(props: PdfContinuousViewerProps) {
  const heights = usePageHeights(props.document, props.onFailed);
  if (!heights) return <>{props.loading}</>;
  return <ContinuousList {...props} heights={heights} />;
}

function ContinuousList({
  document,
  page,
  zoom,
  overlays,
  panning,
  scrollElement,
  operations,
  onFailed,
  heights,
}: PdfContinuousViewerProps & { heights: number[] }) {
  const list = useRef<HTMLDivElement>(null);
  const listTop = () => list.current?.offsetTop ?? 0;
  // The virtualiser keeps its own state outside React's; this component re-renders with it.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: heights.length,
    getScrollElement: () => scrollElement,
    estimateSize: (index) => ((heights[index] ?? 0) * zoom) / 100,
    gap: PAGE_GAP,
    paddingEnd: LIST_END_SPACE,
    overscan: 2,
    scrollMargin: list.current?.offsetTop ?? 0,
  });

  const scrollToPage = useCallback(
    (target: number) => virtualizer.scrollToIndex(clampPage(target, heights.length) - 1, { align: 'center' }),
    [virtualizer, heights.length],
  );

  useImperativeHandle(
    operations,
    () => ({
      currentPage: () => rowAt(heights, zoom, scrollElement.scrollTop - listTop()) + 1,
      scrollToPage,
    }),
    [heights, zoom, scrollElement, scrollToPage],
  );

  // Once the heights are known, the page given by the page goes to the top.
  const startPage = useRef(page);
  useLayoutEffect(() => {
    if (startPage.current > 1) {
      virtualizer.scrollToIndex(clampPage(startPage.current, heights.length) - 1, { align: 'start' });
    }
    // Once per document.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // A new zoom keeps the page at the top of the view at the same point of it.
  const shown = useRef<ListShape>({ heights, zoom });
  useLayoutEffect(() => {
    if (shown.current.zoom === zoom && shown.current.heights === heights) return;
    const top = scrollElement.scrollTop - listTop();
    const target = keepPoint(shown.current, { heights, zoom }, top);
    shown.current = { heights, zoom };
    virtualizer.measure();
    scrollElement.scrollTop = target + listTop();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [zoom, heights]);

  const goToPage = useCallback(
    (target: number) => virtualizer.scrollToIndex(clampPage(target, heights.length) - 1, { align: 'start' }),
    [virtualizer, heights.length],
  );

  return (
    // The height follows the zoom in the same render, so the scroll position kept on a zoom
    // change is never cut short by the old height.
    <div ref={list} className="relative w-full" style={{ height: listHeight(heights, zoom) }}>
      {virtualizer.getVirtualItems().map((row) => (
        <div
          key={row.key}
          className="absolute left-0 flex w-full justify-center"
          style={{ top: row.start - virtualizer.options.scrollMargin, height: row.size }}
        >
          <PdfPage
            document={document}
            pageNumber={row.index + 1}
            scale={zoom / 100}
            overlays={overlays}
            panning={panning}
            onGoToPage={goToPage}
            onFailed={onFailed}
          />
        </div>
      ))}
    </div>
  );
}
