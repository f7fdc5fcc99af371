import { useEffect, useEffectEvent, useState } from 'react';
import { useT } from '@/foundation/base/use-t';

const en = { dropFiles: 'Drop files to upload' };
const nl = { dropFiles: 'Sleep bestanden hierheen om te uploaden' };

const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes('Files') ?? false;

/**
 * Listens for files dragged over the whole window while the screen is shown. A dragged file
 * never opens in the web view; where uploading is not `allowed` a drop does nothing more.
 * Returns the overlay to render while files are held over the window.
 */
export function useWindowDropZone({ allowed, onDrop }: { allowed: boolean; onDrop: (data: DataTransfer) => void }) {
  const t = useT(en, nl);
  const [shown, setShown] = useState(false);
  const handleDrop = useEffectEvent(onDrop);

  useEffect(() => {
    let counter = 0;
    const hide = () => {
      counter = 0;
      setShown(false);
    };
    const enter = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (!allowed) return;
      counter += 1;
      setShown(true);
    };
    const over = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const leave = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (!allowed) return;
      counter -= 1;
      if (counter <= 0) hide();
    };
    const drop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (!allowed || !event.dataTransfer) return;
      hide();
      handleDrop(event.dataTransfer);
    };
    const listeners = { dragenter: enter, dragover: over, dragleave: leave, drop, dragend: hide } as const;
    for (const [type, listener] of Object.entries(listeners)) window.addEventListener(type, listener as EventListener);
    return () => {
      for (const [type, listener] of Object.entries(listeners))
        window.removeEventListener(type, listener as EventListener);
      setShown(false);
    };
  }, [allowed]);

  const overlay = shown ? (
    <div
      aria-hidden="true"
      className="pointer-events-none fixed inset-0 z-[90] flex items-center justify-center bg-black/40 p-4"
    >
      <div className="flex size-full items-center justify-center rounded-xl border-4 border-dashed border-white/80 text-lg font-semibold text-white">
        {t.dropFiles}
      </div>
    </div>
  ) : null;
  return { overlay };
}
