import { useEffect, useState, type RefObject } from 'react';

/** Watches an element's width in pixels; 0 until it is laid out (or while it is hidden). */
export function useElementWidth(element: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const target = element.current;
    if (!target) return;
    // The observer reports the first size at once.
    const observer = new ResizeObserver(() => setWidth(target.clientWidth));
    observer.observe(target);
    return () => observer.disconnect();
  }, [element]);
  return width;
}
