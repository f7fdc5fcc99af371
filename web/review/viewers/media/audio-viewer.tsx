import { useEffect, useRef, useState } from 'react';
import { readWaveform, writeWaveform } from '../preview-storage';
import { waveformAllowed } from '../waveform';
import { computeWaveform } from '../waveform-source';
import { MediaControls } from './media-controls';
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
      {/* A recording under review comes without captions; its comments describe it. */}
      {/* eslint-disable-next-line jsx-a11y/media-has-caption */}
      <audio ref={audio} src={source} preload="metadata" />
      <div className="rounded-xl border bg-background p-4 shadow-sm">
        <MediaControls
          playback={playback}
          markers={overlays.timelineMarkers ?? []}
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
