import { TextLayer, type PDFPageProxy, type PageViewport } from 'pdfjs-dist';
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { isWebAddress } from '@/shared/web-address';
import { linkTargetPage, type PdfDocument } from './pdf-document';
import 'pdfjs-dist/web/pdf_viewer.css';

interface PageLink {
  key: string;
  /** Left, top, width, height in CSS pixels of the drawn page. */
  box: [number, number, number, number];
  url: string | null;
  dest: unknown;
}

interface PdfPageProps {
  document: PdfDocument;
  pageNumber: number;
  /** Zoom ÷ 100. */
  scale: number;
  overlays: ViewerOverlays;
  panning: boolean;
  onGoToPage: (page: number) => void;
  onFailed: () => void;
}

const LINK_ANNOTATION = 2;

function linksOf(annotations: readonly Record<string, unknown>[], viewport: PageViewport): PageLink[] {
  return annotations.flatMap((annotation, index) => {
    if (annotation.annotationType !== LINK_ANNOTATION || !Array.isArray(annotation.rect)) return [];
    const [left = 0, bottom = 0, right = 0, top = 0] = annotation.rect as number[];
    const [x1 = 0, y1 = 0] = viewport.convertToViewportPoint(left, bottom) as number[];
    const [x2 = 0, y2 = 0] = viewport.convertToViewportPoint(right, top) as number[];
    const url = typeof annotation.url === 'string' ? annotation.url : null;
    if (!url && annotation.dest == null) return [];
    return [
      {
        key: typeof annotation.id === 'string' ? annotation.id : `link-${index}`,
        box: [Math.min(x1, x2), Math.min(y1, y2), Math.abs(x2 - x1), Math.abs(y2 - y1)],
        url,
        dest: annotation.dest,
      },
    ];
  });
}

/** One page: its canvas at the scale, the text layer, the link layer and the page overlays. */
export function PdfPage({ document, pageNumber, scale, overlays, panning, onGoToPage, onFailed }: PdfPageProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const textLayer = useRef<HTMLDivElement>(null);
  const [page, setPage] = useState<PDFPageProxy | null>(null);
  const [links, setLinks] = useState<PageLink[]>([]);
  const [drawn, setDrawn] = useState<HTMLCanvasElement | null>(null);

  useEffect(() => {
    let current = true;
    document.getPage(pageNumber).then(
      (loaded) => current && setPage(loaded),
      () => current && onFailed(),
    );
    return () => {
      current = false;
    };
  }, [document, pageNumber, onFailed]);

  // A page scrolled out of a long document gives back what it held: the renderer's cached
  // drawing instructions for it and the canvas's pixels, which would otherwise wait for a
  // collection.
  useEffect(() => {
    const surface = canvas.current;
    return () => {
      page?.cleanup();
      if (surface) {
        surface.width = 0;
        surface.height = 0;
      }
    };
  }, [page]);

  const viewport = page?.getViewport({ scale });

  useEffect(() => {
    if (!page || !viewport || !canvas.current || !textLayer.current) return;
    const ratio = window.devicePixelRatio || 1;
    const target = canvas.current;
    target.width = Math.floor(viewport.width * ratio);
    target.height = Math.floor(viewport.height * ratio);
    const render = page.render({
      canvas: target,
      viewport,
      transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
    });
    const container = textLayer.current;
    container.replaceChildren();
    const text = new TextLayer({ textContentSource: page.streamTextContent(), container, viewport });
    let current = true;
    render.promise.then(
      () => current && setDrawn(target),
      (error: unknown) => {
        if (current && (error as { name?: string } | null)?.name !== 'RenderingCancelledException') onFailed();
      },
    );
    text.render().catch(() => undefined);
    page.getAnnotations().then(
      (annotations) => current && setLinks(linksOf(annotations as Record<string, unknown>[], viewport)),
      () => undefined,
    );
    return () => {
      current = false;
      render.cancel();
      text.cancel();
    };
    // The viewport is derived from page and scale.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [page, scale, onFailed]);

  const follow = (link: PageLink) => {
    if (link.url) {
      if (isWebAddress(link.url)) window.open(link.url, '_blank', 'noopener,noreferrer');
      return;
    }
    void linkTargetPage(document, link.dest).then((target) => target !== null && onGoToPage(target));
  };

  const size: CSSProperties | undefined = viewport
    ? ({
        width: viewport.width,
        height: viewport.height,
        '--total-scale-factor': scale,
        '--scale-round-x': '1px',
        '--scale-round-y': '1px',
      } as CSSProperties)
    : undefined;

  return (
    <div
      className="relative bg-white shadow-md"
      style={size}
      data-page-number={pageNumber}
      data-state={drawn ? 'drawn' : 'drawing'}
    >
      <canvas ref={canvas} className="block size-full" />
      <div ref={textLayer} className="textLayer" />
      <div className="absolute inset-0" style={{ pointerEvents: 'none' }}>
        {links.map((link) => (
          <a
            key={link.key}
            href={link.url && isWebAddress(link.url) ? link.url : '#'}
            className="pointer-events-auto absolute"
            style={{ left: link.box[0], top: link.box[1], width: link.box[2], height: link.box[3] }}
            onClick={(event) => {
              event.preventDefault();
              follow(link);
            }}
            aria-label={link.url ?? undefined}
          />
        ))}
      </div>
      {overlays.renderPageOverlay && (
        <div className="absolute inset-0">
          {overlays.renderPageOverlay({ page: pageNumber, zoom: Math.round(scale * 100), surface: drawn, panning })}
        </div>
      )}
    </div>
  );
}
