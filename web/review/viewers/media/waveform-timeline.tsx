import { useEffect, useRef, useState, type RefObject } from 'react';
import { barCountFor, placeholderBar, resamplePeaks } from '../waveform';
import { useElementWidth } from './use-element-width';

interface WaveformTimelineProps {
  media: RefObject<HTMLMediaElement | null>;
  /** Null while the peaks are computed: pulsing placeholder bars show. */
  peaks: number[] | null;
  /** Where the pointer is over the timeline, as a fraction of its width; null when it is not. */
  hoverFraction: number | null;
}

/**
 * The waveform behind the timeline: bars before the playhead in the primary colour, up to the
 * pointer lighter while it is over the timeline, the rest muted. The playhead follows every frame.
 */
export function WaveformTimeline({ media, peaks, hoverFraction }: WaveformTimelineProps) {
  const box = useRef<HTMLDivElement>(null);
  const width = useElementWidth(box);
  const bars = barCountFor(width);
  const heights = peaks
    ? resamplePeaks(peaks, bars)
    : Array.from({ length: bars }, (_, index) => Math.round(placeholderBar(index) * 100));
  const [playhead, setPlayhead] = useState(0);

  useEffect(() => {
    let frame = 0;
    const step = () => {
      const element = media.current;
      if (element && Number.isFinite(element.duration) && element.duration > 0) {
        setPlayhead(element.currentTime / element.duration);
      }
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [media]);

  return (
    <div
      ref={box}
      data-testid="waveform"
      data-state={peaks ? 'ready' : 'computing'}
      className="pointer-events-none absolute inset-0 flex items-center gap-[2px]"
    >
      {heights.map((height, index) => {
        const at = bars > 0 ? (index + 0.5) / bars : 0;
        const tone =
          at <= playhead
            ? 'bg-primary'
            : hoverFraction !== null && at <= hoverFraction
              ? 'bg-primary/50'
              : 'bg-muted-foreground/30';
        return (
          <div
            key={index}
            className={`w-[2px] shrink-0 rounded-full ${tone} ${peaks ? '' : 'animate-pulse'}`}
            style={{ height: `${height}%` }}
          />
        );
      })}
    </div>
  );
}
