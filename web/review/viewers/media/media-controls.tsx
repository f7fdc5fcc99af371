import { MaximizeIcon, MinimizeIcon, PauseIcon, PlayIcon, Volume2Icon, VolumeXIcon } from 'lucide-react';
import { useState, type ReactNode, type RefObject } from 'react';
import { useT } from '../../../foundation/base/use-t';
import { Button } from '../../../ui/button';
import { cn } from '../../../ui/cn';
import type { TimelineMarker } from '../viewer-overlays';
import { formatMediaTime, mediaEn, mediaNl } from './media-texts';
import type { PlaybackState } from './use-playback';

interface MediaControlsProps {
  playback: PlaybackState;
  markers: readonly TimelineMarker[];
  /**
   * Draws what lies behind the timeline (the audio waveform), given where the pointer is over it
   * as a fraction of its width (null when it is not); a plain bar otherwise.
   */
  renderTimelineBackground?: (hoverFraction: number | null) => ReactNode;
  tallTimeline?: boolean;
  fullscreen?: { active: boolean; toggle: () => void };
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

/** Timeline with markers, play, mute with volume, the times and full screen. */
export function MediaControls({
  playback,
  markers,
  renderTimelineBackground,
  tallTimeline,
  fullscreen,
  className,
  timelineRef,
}: MediaControlsProps) {
  const t = useT(mediaEn, mediaNl);
  const durationMs = playback.durationMs ?? 0;
  const percentOf = (timeMs: number) => (durationMs > 0 ? Math.min(100, (timeMs / durationMs) * 100) : 0);
  // Read on the timeline itself: the seek slider lies over the background and takes the pointer.
  const [hoverFraction, setHoverFraction] = useState<number | null>(null);
  return (
    <div className={cn('flex flex-col gap-2', className)}>
      <div
        ref={timelineRef}
        className={cn('relative', tallTimeline ? 'h-20' : 'h-4')}
        onPointerMove={(event) => setHoverFraction(fractionAcross(event.currentTarget, event.clientX))}
        onPointerLeave={() => setHoverFraction(null)}
      >
        {renderTimelineBackground?.(hoverFraction) ?? (
          <div className="absolute inset-x-0 top-1/2 h-1 -translate-y-1/2 rounded bg-muted">
            <div className="h-full rounded bg-primary" style={{ width: `${percentOf(playback.currentTimeMs)}%` }} />
          </div>
        )}
        <input
          type="range"
          aria-label={t.seek}
          min={0}
          max={Math.max(durationMs, 1)}
          step={100}
          value={Math.min(playback.currentTimeMs, Math.max(durationMs, 1))}
          onChange={(event) => playback.seek(Number(event.target.value))}
          className="absolute inset-0 size-full cursor-pointer opacity-0"
        />
      </div>
      {markers.length > 0 && (
        <div className="relative h-3">
          {markers.map((marker) => (
            <button
              key={marker.id}
              type="button"
              aria-label={marker.label}
              onClick={marker.onSelect}
              className={cn('absolute top-0 size-3 -translate-x-1/2 rounded-full', markerTone[marker.tone])}
              style={{ left: `${percentOf(marker.timeMs)}%` }}
            />
          ))}
        </div>
      )}
      <div className="flex items-center gap-1">
        <Button variant="ghost" size="icon" aria-label={playback.playing ? t.pause : t.play} onClick={playback.toggle}>
          {playback.playing ? <PauseIcon aria-hidden="true" /> : <PlayIcon aria-hidden="true" />}
        </Button>
        <div className="group flex items-center">
          <Button
            variant="ghost"
            size="icon"
            aria-label={playback.muted ? t.unmute : t.mute}
            onClick={() => playback.setMuted(!playback.muted)}
          >
            {playback.muted ? <VolumeXIcon aria-hidden="true" /> : <Volume2Icon aria-hidden="true" />}
          </Button>
          <input
            type="range"
            aria-label={t.volume}
            min={0}
            max={1}
            step={0.05}
            value={playback.muted ? 0 : playback.volume}
            onChange={(event) => playback.setVolume(Number(event.target.value))}
            className="w-0 opacity-0 transition-all group-focus-within:w-20 group-focus-within:opacity-100 group-hover:w-20 group-hover:opacity-100"
          />
        </div>
        <span className="px-2 text-xs text-muted-foreground tabular-nums">
          {formatMediaTime(playback.currentTimeMs / 1000)} / {formatMediaTime(durationMs / 1000)}
        </span>
        {fullscreen && (
          <Button
            variant="ghost"
            size="icon"
            className="ml-auto"
            aria-label={fullscreen.active ? t.exitFullscreen : t.enterFullscreen}
            onClick={fullscreen.toggle}
          >
            {fullscreen.active ? <MinimizeIcon aria-hidden="true" /> : <MaximizeIcon aria-hidden="true" />}
          </Button>
        )}
      </div>
    </div>
  );
}

/** Where `clientX` lies across the element, from 0 at its left edge to 1 at its right. */
function fractionAcross(element: HTMLElement, clientX: number): number | null {
  const rect = element.getBoundingClientRect();
  return rect.width > 0 ? Math.min(1, Math.max(0, (clientX - rect.left) / rect.width)) : null;
}
