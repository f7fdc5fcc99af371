import { ChevronDownIcon, RowsIcon, ZoomInIcon, ZoomOutIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { formatMessage } from '@/foundation/base/format-message';
import { useT } from '@/foundation/base/use-t';
import { Button } from '@/ui/button';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@/ui/dropdown-menu';
import { MAX_ZOOM, MIN_ZOOM, nextZoomStep, ZOOM_STEPS } from './preview-storage';

const en = { zoomIn: 'Zoom in', zoomOut: 'Zoom out', zoom: 'Zoom {percent}%', continuous: 'Toggle continuous scroll' };
const nl = {
  zoomIn: 'Inzoomen',
  zoomOut: 'Uitzoomen',
  zoom: 'Zoom {percent}%',
  continuous: 'Doorlopend scrollen in-/uitschakelen',
};

interface ViewerControlsProps {
  zoom: number;
  onZoomChange: (zoom: number) => void;
  /** The pin-mode toggle, first of the controls. */
  pinModeToggle?: ReactNode;
  /** For PDFs: the scroll mode and its toggle. */
  continuous?: { on: boolean; toggle: () => void };
}

/** The floating controls at the bottom right of the preview for images and PDFs. */
export function ViewerControls({ zoom, onZoomChange, pinModeToggle, continuous }: ViewerControlsProps) {
  const t = useT(en, nl);
  return (
    // Presses here keep a pin's pop-up and the pin draft open: zooming is part of placing a pin.
    <div
      data-viewer-controls=""
      className="fixed bottom-4 z-10 flex items-center gap-1 rounded-lg border bg-background p-1 shadow-md transition-[right] duration-100"
      style={{ right: 'var(--viewer-controls-right, 1rem)' }}
    >
      {pinModeToggle}
      {continuous && (
        <Button
          variant={continuous.on ? 'secondary' : 'ghost'}
          size="icon"
          aria-label={t.continuous}
          aria-pressed={continuous.on}
          onClick={continuous.toggle}
        >
          <RowsIcon aria-hidden="true" />
        </Button>
      )}
      <Button
        variant="ghost"
        size="icon"
        aria-label={t.zoomOut}
        disabled={zoom <= MIN_ZOOM}
        onClick={() => onZoomChange(nextZoomStep(zoom, 'out'))}
      >
        <ZoomOutIcon aria-hidden="true" />
      </Button>
      <Button
        variant="ghost"
        size="icon"
        aria-label={t.zoomIn}
        disabled={zoom >= MAX_ZOOM}
        onClick={() => onZoomChange(nextZoomStep(zoom, 'in'))}
      >
        <ZoomInIcon aria-hidden="true" />
      </Button>
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild>
          {/* Named with the level it shows, so that the name holds what is seen. */}
          <Button
            variant="ghost"
            size="sm"
            aria-label={formatMessage(t.zoom, { percent: zoom })}
            className="tabular-nums"
          >
            {zoom}%
            <ChevronDownIcon aria-hidden="true" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" data-viewer-controls="">
          {ZOOM_STEPS.map((step) => (
            <DropdownMenuItem key={step} onSelect={() => onZoomChange(step)}>
              {step}%
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}
