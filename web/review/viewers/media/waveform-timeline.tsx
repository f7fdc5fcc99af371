import { memo, useRef, type RefObject } from 'react';
import { barCountFor, placeholderBar, resamplePeaks } from '@/review/viewers/waveform';
import { useElementWidth } from './use-element-width';
import { usePlayheadFraction } from './use-playhead-fraction';

interface WaveformTimelineProps {
  media: RefObject<HTMLMediaElement | null>;
  /** Null while the peaks are computed: pulsing placeholder bars show. */
  peaks: number[] | null;
  /** Where the pointer is over the timeline, as a fraction of its width; null when it is not. */
  hoverFraction: number | null;
}

/**
 * The waveform behind the timeline: bars before the playhead in the primary colour, up to the
 * pointer lighter while it is over the timeline, the rest muted. It follows the playhead itself,
 * so the player's other changes (every media event) leave its bars alone.
 */
export const WaveformTimeline = memo(function WaveformTimeline({ media, peaks, hoverFraction }: WaveformTimelineProps) {
  const box = useRef<HTMLDivElement>(null);
  const width = useElementWidth(box);
  const bars = barCountFor(width);
  const heights = peaks
    ? resamplePeaks(peaks, bars)
    : Array.from({ length: bars }, (_, index) => Math.round(placeholderBar(index) * 100));
  const playhead = usePlayheadFraction(media);

  return (
    <div
      ref={box}
      data-testid="waveform"
      data-state={peaks ? 'ready' : 'computing'}
      // One pulse for the whole placeholder, not one per bar: each animation is restyled every frame.
      className={`pointer-events-none absolute inset-0 flex items-center gap-[2px] ${peaks ? '' : 'motion-safe:animate-pulse'}`}
    >
      {heights.map((height, index) => {
        const at = bars > 0 ? (index + 0.5) / bars : 0;
        const tone =
          at <= playhead
            ? 'bg-primary'
            : hoverFraction !== null && at <= hoverFraction
              ? 'bg-primary/50'
              : 'bg-muted-foreground/30';
        return <div key={index} className={`w-[2px] shrink-0 rounded-full ${tone}`} style={{ height: `${height}%` }} />;
      })}
    </div>
  );
});
