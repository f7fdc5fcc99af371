import { useEffect, useRef, type MutableRefObject } from 'react';
import type { PreflightFinding } from '@/api/records/preflight';

interface PreflightHighlightsProps {
  finding: PreflightFinding;
  /** The drawn page, counted from 1; the layer covers exactly its surface. */
  page: number;
  /** The open request this highlight answers. */
  serial: number;
  /** The request last scrolled to, shared by every page's layer. */
  scrolledSerialRef: MutableRefObject<number>;
}

/**
 * The chosen finding's boxes on one page: translucent amber with an amber outline, placed in
 * percent of the page so that they follow every size and zoom change of the drawn page. The
 * first box drawn for a request is scrolled smoothly into the middle of the view, once.
 */
export function PreflightHighlights({ finding, page, serial, scrolledSerialRef }: PreflightHighlightsProps) {
  const first = useRef<HTMLDivElement>(null);
  const rects = finding.positionRects.filter((rect) => rect.page === page);

  useEffect(() => {
    if (!first.current || scrolledSerialRef.current === serial) return;
    scrolledSerialRef.current = serial;
    first.current.scrollIntoView?.({ behavior: 'smooth', block: 'center', inline: 'center' });
  }, [serial, scrolledSerialRef, rects.length]);

  if (rects.length === 0) return null;
  return (
    <div className="pointer-events-none absolute inset-0" data-testid="preflight-highlights">
      {rects.map((rect, index) => (
        <div
          key={index}
          ref={index === 0 ? first : undefined}
          data-finding-id={finding.id}
          className="absolute rounded-sm border-2 border-amber-500 bg-amber-300/35"
          style={{
            left: `${rect.xPercent}%`,
            top: `${rect.yPercent}%`,
            width: `${rect.widthPercent}%`,
            height: `${rect.heightPercent}%`,
          }}
        />
      ))}
    </div>
  );
}
