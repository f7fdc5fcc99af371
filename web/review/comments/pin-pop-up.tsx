import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { popUpPosition } from './pin-geometry';

/**
 * A pop-up beside a point of a page (to its right), kept inside the preview area with a margin,
 * and following the page while it scrolls. `anchor` is the drawn page; the point is in percent
 * of it. Closes on a press outside it, unless the press lands on what `keepOpen` selects.
 */
export function PinPopUp({
  anchor,
  xPercent,
  yPercent,
  label,
  keepOpen,
  onClose,
  children,
}: {
  anchor: HTMLElement | null;
  xPercent: number;
  yPercent: number;
  label: string;
  keepOpen: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [corner, setCorner] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    if (!anchor) return;
    const place = () => {
      const page = anchor.getBoundingClientRect();
      const area = (anchor.closest('[data-preview-area]') ?? document.documentElement).getBoundingClientRect();
      const size = box.current?.getBoundingClientRect() ?? { width: 320, height: 200 };
      const point = {
        x: page.left - area.left + (page.width * xPercent) / 100,
        y: page.top - area.top + (page.height * yPercent) / 100,
      };
      const within = popUpPosition(point, size, { width: area.width, height: area.height });
      setCorner({ left: area.left + within.left, top: area.top + within.top });
    };
    place();
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    return () => {
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
    };
  }, [anchor, xPercent, yPercent]);

  const latestClose = useRef(onClose);
  useLayoutEffect(() => {
    latestClose.current = onClose;
  });
  useLayoutEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (!target || box.current?.contains(target) || target.closest(keepOpen)) return;
      latestClose.current();
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [keepOpen]);

  return createPortal(
    <div
      ref={box}
      role="dialog"
      aria-label={label}
      data-pin-pop-up=""
      className="fixed z-40 w-80 rounded-lg border bg-popover p-3 text-popover-foreground shadow-lg"
      style={{ left: corner?.left ?? -9999, top: corner?.top ?? -9999 }}
    >
      {children}
    </div>,
    document.body,
  );
}
