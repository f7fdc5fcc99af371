import { useEffect, useMemo, useRef } from 'react';
import type { EscapeLayers } from './file-review-context';

interface Layer {
  priority: number;
  handler: () => boolean;
}

/**
 * Routes Escape on the file page: a menu, list or pop-up that is open takes it first (it marks
 * the event handled), then the registered layers in priority order, then `fallback`.
 */
export function useEscapeRouting(fallback: () => void): EscapeLayers {
  const layers = useRef<Layer[]>([]);
  const latestFallback = useRef(fallback);
  useEffect(() => {
    latestFallback.current = fallback;
  });

  const registry = useMemo<EscapeLayers>(
    () => ({
      register(priority, handler) {
        const layer = { priority, handler };
        layers.current = [...layers.current, layer].sort((a, b) => a.priority - b.priority);
        return () => {
          layers.current = layers.current.filter((entry) => entry !== layer);
        };
      },
    }),
    [],
  );

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || isPopupOpen()) return;
      for (const layer of layers.current) {
        if (layer.handler()) {
          event.preventDefault();
          return;
        }
      }
      latestFallback.current();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  return registry;
}

/** A menu, list box, dialog or hover card of the page is open. */
function isPopupOpen(): boolean {
  return (
    document.querySelector(
      '[role="menu"][data-state="open"], [role="listbox"][data-state="open"], [role="dialog"][data-state="open"], [data-radix-popper-content-wrapper]',
    ) !== null
  );
}
