import { useEffect, useId, useRef, useState } from 'react';
import { readWaveform, writeWaveform } from '@/review/viewers/preview-storage';
import { waveformAllowed } from '@/review/viewers/waveform';
import { computeWaveform } from '@/review/viewers/waveform-source';
import { MediaControls } from './media-controls';
import { noStoredPreferences, usePlayerLanguage } from './player-elements';
import { useMediaRelease } from './use-media-release';
import { useMeasuredTimeline, usePlayback, useSpaceToggles } from './use-playback';
import type { MediaViewerProps } from './video-viewer';
import { WaveformTimeline } from './waveform-timeline';

type Waveform = { status: 'computing' } | { status: 'ready'; peaks: number[] } | { status: 'none' };

function useWaveform(url: string, versionId: string, durationMs: number | null): Waveform {
  const [waveform, setWaveform] = useState<Waveform>(() => {
    const stored = readWaveform(versionId);
    return stored ? { status: 'ready', peaks: stored } : { status: 'computing' };
  });
  const durationSeconds = durationMs === null ? null : durationMs / 1000;
  const known = durationSeconds !== null;
  const allowed = waveformAllowed(durationSeconds);
  const pending = waveform.status === 'computing';

  useEffect(() => {
    if (!pending || !known || !allowed) return;
    const controller = new AbortController();
    computeWaveform(url, controller.signal).then(
      (peaks) => {
        if (controller.signal.aborted) return;
        writeWaveform(versionId, peaks);
        setWaveform({ status: 'ready', peaks });
      },
      () => !controller.signal.aborted && setWaveform({ status: 'none' }),
    );
    return () => controller.abort();
  }, [pending, known, allowed, url, versionId]);
  // Too long (or empty) for a waveform: the timeline stays a plain bar.
  return pending && known && !allowed ? { status: 'none' } : waveform;
}

/** An audio player: a card with the waveform timeline, the markers and the controls. */
export function AudioViewer({ url, versionId, overlays, onFailed }: MediaViewerProps) {
  const [source] = useState(url);
  const controllerId = useId();
  const lang = usePlayerLanguage();
  const audio = useRef<HTMLAudioElement>(null);
  const timeline = useRef<HTMLDivElement>(null);
  const playback = useMeasuredTimeline(usePlayback(audio), timeline);
  useMediaRelease(audio, source);
  const waveform = useWaveform(source, versionId, playback.durationMs);
  useSpaceToggles(playback.toggle);
  useEffect(() => {
    if (playback.failed) onFailed();
  }, [playback.failed, onFailed]);
  const { onMediaProgress } = overlays;
  useEffect(() => onMediaProgress?.(playback), [playback, onMediaProgress]);

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-3 p-6">
      {/* The player's controller holds the element and drives the controls of the card below;
          its own keys are off, Space is handled for the whole page above. */}
      <media-controller id={controllerId} lang={lang} audio nohotkeys {...noStoredPreferences} className="hidden">
        {/* A recording under review comes without captions; its comments describe it. */}
        {/* eslint-disable-next-line jsx-a11y/media-has-caption */}
        <audio ref={audio} slot="media" src={source} preload="metadata" />
      </media-controller>
      <div className="rounded-xl border bg-background p-4 shadow-sm">
        <MediaControls
          controllerId={controllerId}
          playback={playback}
          markers={overlays.timelineMarkers ?? []}
          markerShape="dot"
          timelineRef={timeline}
          tallTimeline
          renderTimelineBackground={
            waveform.status === 'none'
              ? undefined
              : (hoverFraction) => (
                  <WaveformTimeline
                    media={audio}
                    peaks={waveform.status === 'ready' ? waveform.peaks : null}
                    hoverFraction={hoverFraction}
                  />
                )
          }
        />
      </div>
      {overlays.renderMediaFooter?.(playback)}
    </div>
  );
}
