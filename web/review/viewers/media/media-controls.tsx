import { useEffect, useRef, useState, type CSSProperties, type ReactNode, type RefObject } from 'react';
import type { TimelineMarker } from '@/review/viewers/viewer-overlays';
import { cn } from '@/ui/cn';
import { playerTheme, usePlayerLanguage } from './player-elements';
import type { FullscreenState } from './use-fullscreen';
import type { PlaybackState } from './use-playback';

interface MediaControlsProps {
  /** The id of the player's `media-controller`, which the controls drive. */
  controllerId: string;
  playback: PlaybackState;
  markers: readonly TimelineMarker[];
  /** Thin lines across the timeline (video), or dots in a row below it (audio). */
  markerShape: 'line' | 'dot';
  /**
   * Draws what lies behind the timeline (the audio waveform), given where the pointer is over it
   * as a fraction of its width (null when it is not); the player's plain bar otherwise.
   */
  renderTimelineBackground?: (hoverFraction: number | null) => ReactNode;
  tallTimeline?: boolean;
  /** Absent for audio, which has no full screen. */
  fullscreen?: FullscreenState;
  className?: string;
  /** Given the timeline element, so that the player can measure it. */
  timelineRef?: RefObject<HTMLDivElement | null>;
}

const markerTone: Record<TimelineMarker['tone'], string> = {
  open: 'bg-primary',
  resolved: 'bg-muted-foreground',
  active: 'bg-amber-500 ring-2 ring-amber-300',
  draft: 'bg-primary/50 ring-2 ring-primary',
};

/** Over a drawn background the seek slider keeps only its handle, the playhead. */
const overBackground = {
  '--media-range-track-background': 'transparent',
  '--media-range-track-pointer-background': 'transparent',
  '--media-range-bar-color': 'transparent',
  '--media-range-thumb-height': '100%',
  '--media-range-thumb-width': '2px',
  '--media-range-thumb-border-radius': '1px',
} as CSSProperties;

/** The player's controls: timeline with markers, play, mute with volume, the times and full screen. */
export function MediaControls({
  controllerId,
  playback,
  markers,
  markerShape,
  renderTimelineBackground,
  tallTimeline,
  fullscreen,
  className,
  timelineRef,
}: MediaControlsProps) {
  const locale = usePlayerLanguage();
  const durationMs = playback.durationMs ?? 0;
  const percentOf = (timeMs: number) => Math.min(100, Math.max(0, (timeMs / durationMs) * 100));
  // A marker has no place on the timeline until the media's length is known.
  const placed = durationMs > 0 ? markers : [];
  // Read on the timeline itself: the seek slider lies over the background and takes the pointer.
  const [hoverFraction, setHoverFraction] = useState<number | null>(null);
  const background = renderTimelineBackground?.(hoverFraction);
  // Each marker takes presses over 24 × 24 pixels, however thin or small its drawing.
  const markerButton = (marker: TimelineMarker, place: string, mark: string) => (
    <button
      key={marker.id}
      type="button"
      aria-label={marker.label}
      onClick={marker.onSelect}
      className={cn('absolute flex w-6 -translate-x-1/2 items-center justify-center', place)}
      style={{ left: `${percentOf(marker.timeMs)}%` }}
    >
      <span className={cn('block', mark, markerTone[marker.tone])} />
    </button>
  );

  return (
    // Keyed by the language: the player reads its labels when a control is created.
    <div key={locale} style={playerTheme} className={cn('flex flex-col gap-2', className)}>
      <div
        ref={timelineRef}
        className={cn('relative', tallTimeline ? 'h-20' : 'h-5')}
        onPointerMove={(event) => setHoverFraction(fractionAcross(event.currentTarget, event.clientX))}
        onPointerLeave={() => setHoverFraction(null)}
      >
        {background}
        <media-time-range
          mediacontroller={controllerId}
          className="absolute inset-0 size-full"
          style={background ? overBackground : undefined}
        />
        {markerShape === 'line' &&
          placed.map((marker) => markerButton(marker, 'z-10 -inset-y-0.5', 'h-5 w-0.5 rounded-sm'))}
      </div>
      {markerShape === 'dot' && placed.length > 0 && (
        <div className="relative h-6">
          {placed.map((marker) => markerButton(marker, 'inset-y-0', 'size-3 rounded-full'))}
        </div>
      )}
      <div className="flex items-center gap-1">
        <media-play-button mediacontroller={controllerId} className="rounded-md p-2 hover:bg-accent" />
        <div className="group flex items-center">
          <media-mute-button mediacontroller={controllerId} className="rounded-md p-2 hover:bg-accent" />
          <media-volume-range
            mediacontroller={controllerId}
            className="w-0 opacity-0 transition-all group-focus-within:w-20 group-focus-within:opacity-100 group-hover:w-20 group-hover:opacity-100"
          />
        </div>
        <span className="flex items-center px-2 text-muted-foreground tabular-nums">
          {/* Not a button: it would switch to the remaining time, and the row shows time / duration. */}
          <media-time-display mediacontroller={controllerId} notoggle className="p-0" />
          <span aria-hidden="true" className="text-xs whitespace-pre">
            {' / '}
          </span>
          <media-duration-display mediacontroller={controllerId} className="p-0" />
        </span>
        {fullscreen && <FullscreenButton controllerId={controllerId} fullscreen={fullscreen} />}
      </div>
    </div>
  );
}

type FullscreenButtonElement = HTMLElement & {
  mediaIsFullscreen: boolean;
  mediaFullscreenUnavailable: string | undefined;
};

/**
 * The player's full-screen button. In a browser it asks the document for full screen as it
 * always does; in the desktop host its requests are taken before the player sees them and turned
 * into the window's full screen, and it is told the window's state.
 */
function FullscreenButton({ controllerId, fullscreen }: { controllerId: string; fullscreen: FullscreenState }) {
  const holder = useRef<HTMLSpanElement>(null);
  const button = useRef<FullscreenButtonElement>(null);
  const { windowMode, active, set } = fullscreen;

  useEffect(() => {
    const target = holder.current;
    if (!windowMode || !target) return;
    const take = (event: Event) => {
      event.stopPropagation();
      set(event.type === 'mediaenterfullscreenrequest');
    };
    target.addEventListener('mediaenterfullscreenrequest', take, { capture: true });
    target.addEventListener('mediaexitfullscreenrequest', take, { capture: true });
    return () => {
      target.removeEventListener('mediaenterfullscreenrequest', take, { capture: true });
      target.removeEventListener('mediaexitfullscreenrequest', take, { capture: true });
    };
  }, [windowMode, set]);

  useEffect(() => {
    const element = button.current;
    if (!windowMode || !element) return;
    // The window's full screen is not the document's, so the player would call it unavailable.
    element.mediaFullscreenUnavailable = undefined;
    element.mediaIsFullscreen = active;
  }, [windowMode, active]);

  return (
    <span ref={holder} className="ml-auto flex">
      <media-fullscreen-button ref={button} mediacontroller={controllerId} className="rounded-md p-2 hover:bg-accent" />
    </span>
  );
}

/** Where `clientX` lies across the element, from 0 at its left edge to 1 at its right. */
function fractionAcross(element: HTMLElement, clientX: number): number | null {
  const rect = element.getBoundingClientRect();
  return rect.width > 0 ? Math.min(1, Math.max(0, (clientX - rect.left) / rect.width)) : null;
}
