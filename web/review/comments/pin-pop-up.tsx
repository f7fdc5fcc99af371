import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { popUpPosition } from './pin-geometry';

/**
 * A pop-up beside a point of a page (to its right), kept inside the preview area with a margin,
 * and following the page while it scrolls, zooms or the area changes size. `anchor` is the drawn
 * page; the point is in percent of it. A press outside it, unless it lands on what `keepOpen`
 * selects, is handed to `onOutsidePress` as it begins.
 */
export function PinPopUp({
  anchor,
  xPercent,
  yPercent,
  label,
  keepOpen,
  layoutKey,
  onOutsidePress,
  children,
}: {
  anchor: HTMLElement | null;
  xPercent: number;
  yPercent: number;
  label: string;
  keepOpen: string;
  /** A change that moves the page without a scroll or a change of size (the zoom of an image). */
  layoutKey?: unknown;
  onOutsidePress: (event: PointerEvent) => void;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [corner, setCorner] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    if (!anchor) return;
    const previewArea = anchor.closest('[data-preview-area]');
    const place = () => {
      const page = anchor.getBoundingClientRect();
      const area = (previewArea ?? document.documentElement).getBoundingClientRect();
      const size = box.current?.getBoundingClientRect() ?? { width: 320, height: 200 };
      const point = {
        x: page.left - area.left + (page.width * xPercent) / 100,
        y: page.top - area.top + (page.height * yPercent) / 100,
      };
      const within = popUpPosition(point, size, { width: area.width, height: area.height });
      setCorner({ left: area.left + within.left, top: area.top + within.top });
    };
    place();
    const resized = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(place);
    for (const element of [anchor, previewArea, box.current]) if (element) resized?.observe(element);
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    return () => {
      resized?.disconnect();
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
    };
  }, [anchor, xPercent, yPercent, layoutKey]);

  const latestOutsidePress = useRef(onOutsidePress);
  useLayoutEffect(() => {
    latestOutsidePress.current = onOutsidePress;
  });
  useLayoutEffect(() => {
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (!target || box.current?.contains(target) || target.closest(keepOpen)) return;
      latestOutsidePress.current(event);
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
