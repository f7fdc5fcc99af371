import { useEffect, useState } from 'react';

/** Where Space belongs to the focused element rather than to panning. */
function keepsSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  return target.closest('input, textarea, select, button, a[href]') !== null;
}

export interface Panning {
  /** Space is held: the area can be dragged and no pins are placed. */
  held: boolean;
  dragging: boolean;
}

/**
 * While Space is held, dragging `area` with the primary button moves its scroll position with
 * the pointer, and Space does not scroll the page. Losing the window focus ends both.
 */
export function useSpacePanning(area: HTMLElement | null, enabled: boolean): Panning {
  const [held, setHeld] = useState(false);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (!enabled) return;
    const isSpace = (event: KeyboardEvent) => event.code === 'Space' || event.key === ' ';
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSpace(event) || event.defaultPrevented || keepsSpace(event.target)) return;
      event.preventDefault();
      if (!event.repeat) setHeld(true);
    };
    const onKeyUp = (event: KeyboardEvent) => {
      if (!isSpace(event)) return;
      setHeld(false);
      setDragging(false);
    };
    const onBlur = () => {
      setHeld(false);
      setDragging(false);
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', onBlur);
    };
  }, [enabled]);

  useEffect(() => {
    if (!area || !held) return;
    let start: { x: number; y: number; left: number; top: number } | null = null;
    const onDown = (event: PointerEvent) => {
      if (event.button !== 0) return;
      event.preventDefault();
      start = { x: event.clientX, y: event.clientY, left: area.scrollLeft, top: area.scrollTop };
      setDragging(true);
    };
    const onMove = (event: PointerEvent) => {
      if (!start) return;
      area.scrollLeft = start.left - (event.clientX - start.x);
      area.scrollTop = start.top - (event.clientY - start.y);
    };
    const onUp = () => {
      start = null;
      setDragging(false);
    };
    area.addEventListener('pointerdown', onDown, true);
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    return () => {
      area.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
    };
  }, [area, held]);

  return { held, dragging };
}
