import { useEffect, useState } from 'react';

const IDLE_MS = 2_500;

/** False after 2.5 seconds without pointer movement while `enabled`, unless the pointer is over `keep`. */
export function usePointerActive(enabled: boolean, hovering: boolean): boolean {
  const [active, setActive] = useState(true);
  useEffect(() => {
    if (!enabled) return;
    let timer = window.setTimeout(() => setActive(false), IDLE_MS);
    const onMove = () => {
      setActive(true);
      window.clearTimeout(timer);
      timer = window.setTimeout(() => setActive(false), IDLE_MS);
    };
    window.addEventListener('pointermove', onMove);
    return () => {
      window.clearTimeout(timer);
      window.removeEventListener('pointermove', onMove);
    };
  }, [enabled]);
  return !enabled || hovering || active;
}
