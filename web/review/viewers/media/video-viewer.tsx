import { useEffect, useId, useRef, useState } from 'react';
import { useT } from '@/foundation/base/use-t';
import { ESCAPE_PRIORITY, useEscapeLayer } from '@/review/file-page/file-review-context';
import { LoadingSpinner } from '@/review/file-page/loading-spinner';
import { readDimensions, writeDimensions } from '@/review/viewers/preview-storage';
import type { ViewerOverlays } from '@/review/viewers/viewer-overlays';
import { cn } from '@/ui/cn';
import { MediaControls } from './media-controls';
import { noStoredPreferences, usePlayerLanguage } from './player-elements';
import { useFullscreen } from './use-fullscreen';
import { usePointerActive } from './use-idle-pointer';
import { useMediaRelease } from './use-media-release';
import { useMeasuredTimeline, usePlayback, useSpaceToggles } from './use-playback';

const en = { loading: 'Loading preview...' };
const nl = { loading: 'Preview laden...' };

/** The player shows after the metadata, a failure, or this long, whichever comes first. */
const METADATA_WAIT_MS = 4_000;

export interface MediaViewerProps {
  /** Taken when the viewer is created; a later address does not reload the media. */
  url: string;
  versionId: string;
  overlays: ViewerOverlays;
  onFailed: () => void;
}

export function VideoViewer({ url, versionId, overlays, onFailed }: MediaViewerProps) {
  const t = useT(en, nl);
  const [source] = useState(url);
  const [stored] = useState(() => readDimensions(versionId));
  const controllerId = useId();
  const lang = usePlayerLanguage();
  const video = useRef<HTMLVideoElement>(null);
  const controller = useRef<HTMLElement>(null);
  const timeline = useRef<HTMLDivElement>(null);
  const playback = useMeasuredTimeline(usePlayback(video), timeline);
  useMediaRelease(video, source);
  const fullscreen = useFullscreen(controller);
  const [waited, setWaited] = useState(false);
  const [overControls, setOverControls] = useState(false);
  const windowFull = fullscreen.windowMode && fullscreen.active;
  const controlsShown = usePointerActive(windowFull, overControls);
  useSpaceToggles(playback.toggle);
  useEscapeLayer(ESCAPE_PRIORITY.fullScreen, () => {
    if (!windowFull) return false;
    fullscreen.set(false);
    return true;
  });

  useEffect(() => {
    const timer = window.setTimeout(() => setWaited(true), METADATA_WAIT_MS);
    return () => window.clearTimeout(timer);
  }, []);
  useEffect(() => {
    if (playback.failed) onFailed();
  }, [playback.failed, onFailed]);
  const { onMediaProgress } = overlays;
  useEffect(() => onMediaProgress?.(playback), [playback, onMediaProgress]);

  const ready = stored !== null || playback.metadataLoaded || playback.failed || waited;
  const [faded, setFaded] = useState(stored !== null);
  useEffect(() => {
    if (!ready || faded) return;
    const frame = requestAnimationFrame(() => setFaded(true));
    return () => cancelAnimationFrame(frame);
  }, [ready, faded]);

  return (
    <div className="flex h-full flex-col">
      {!ready && <LoadingSpinner label={t.loading} className="flex-1" />}
      <div
        className={cn(
          'flex flex-col gap-3',
          windowFull ? 'fixed inset-0 z-50 justify-center bg-black p-4' : 'p-6',
          !ready && 'hidden',
          stored === null && 'transition-[opacity,transform] duration-300',
          !faded && 'scale-[0.96] opacity-0',
        )}
      >
        {/* The player's controller: a tap on the picture plays or pauses. Its own keys are off (Space
            is the page's, above) and so is its hiding of the pointer: the controls row fades instead. */}
        <media-controller
          ref={controller}
          id={controllerId}
          lang={lang}
          nohotkeys
          {...noStoredPreferences}
          autohide={-1}
          className={cn(
            'relative mx-auto block w-full rounded-lg [--media-background-color:transparent]',
            windowFull ? 'min-h-0 flex-1' : 'max-h-[70vh] max-w-5xl',
          )}
          style={stored && !windowFull ? { aspectRatio: `${stored.width} / ${stored.height}` } : undefined}
        >
          {/* The element is the player's picture; the controls below carry the labels. */}
          {/* eslint-disable-next-line jsx-a11y/media-has-caption */}
          <video
            ref={video}
            slot="media"
            src={source}
            playsInline
            preload="metadata"
            controls={fullscreen.active && !fullscreen.windowMode}
            controlsList="nodownload noremoteplayback"
            disablePictureInPicture
            disableRemotePlayback
            className="size-full rounded-lg bg-black object-contain"
            onLoadedMetadata={(event) =>
              writeDimensions(versionId, event.currentTarget.videoWidth, event.currentTarget.videoHeight)
            }
          />
        </media-controller>
        <div
          onPointerEnter={() => setOverControls(true)}
          onPointerLeave={() => setOverControls(false)}
          className={cn(
            'mx-auto w-full max-w-5xl transition-opacity duration-300',
            windowFull && 'text-white',
            controlsShown ? 'opacity-100' : 'pointer-events-none opacity-0',
          )}
        >
          <MediaControls
            controllerId={controllerId}
            playback={playback}
            markers={overlays.timelineMarkers ?? []}
            markerShape="line"
            timelineRef={timeline}
            fullscreen={fullscreen}
          />
          {!windowFull && overlays.renderMediaFooter?.(playback)}
        </div>
      </div>
    </div>
  );
}
