import { useEffect, useMemo, useSyncExternalStore, type RefObject } from 'react';
import type { MediaPlayback } from '../viewer-overlays';
import { useElementWidth } from './use-element-width';

export interface PlaybackState extends MediaPlayback {
  muted: boolean;
  volume: number;
  toggle: () => void;
  setMuted: (muted: boolean) => void;
  setVolume: (volume: number) => void;
  metadataLoaded: boolean;
  failed: boolean;
}

const MEDIA_EVENTS = [
  'timeupdate',
  'durationchange',
  'loadedmetadata',
  'play',
  'pause',
  'volumechange',
  'seeked',
  'ended',
  'error',
] as const;

/** Subscribes to the events of the element the reference holds when subscribing. */
function subscriberOf(media: RefObject<HTMLMediaElement | null>) {
  return (notify: () => void) => {
    const element = media.current;
    if (!element) return () => undefined;
    for (const name of MEDIA_EVENTS) element.addEventListener(name, notify);
    return () => {
      for (const name of MEDIA_EVENTS) element.removeEventListener(name, notify);
    };
  };
}

/** What the controls show of a media element, as one comparable value. */
function snapshotOf(element: HTMLMediaElement | null): string {
  if (!element) return '';
  const { currentTime, duration, paused, ended, muted, volume, readyState, error } = element;
  return [currentTime, duration, paused, ended, muted, volume, readyState, error?.code ?? ''].join('|');
}

/**
 * The state of a media element, kept in step with its events. Read as an outside store, so that
 * events fired before the first render's listeners (metadata from the cache) are not missed.
 */
export function usePlayback(media: RefObject<HTMLMediaElement | null>): PlaybackState {
  const subscribe = useMemo(() => subscriberOf(media), [media]);
  const tick = useSyncExternalStore(subscribe, () => snapshotOf(media.current));

  return useMemo(() => {
    void tick;
    const element = media.current;
    const duration = element && Number.isFinite(element.duration) ? element.duration : null;
    return {
      currentTimeMs: Math.round((element?.currentTime ?? 0) * 1000),
      durationMs: duration === null ? null : Math.round(duration * 1000),
      playing: element ? !element.paused && !element.ended : false,
      muted: element?.muted ?? false,
      volume: element?.volume ?? 1,
      metadataLoaded: (element?.readyState ?? 0) >= 1,
      failed: (element?.error ?? null) !== null,
      seek: (timeMs: number) => seekMedia(media.current, timeMs),
      play: () => void media.current?.play().catch(() => undefined),
      pause: () => media.current?.pause(),
      toggle: () => toggleMedia(media.current),
      setMuted: (muted: boolean) => muteMedia(media.current, muted),
      setVolume: (volume: number) => setMediaVolume(media.current, volume),
    };
  }, [tick, media]);
}

/** The playback with the drawn width of its timeline, once the timeline is laid out. */
export function useMeasuredTimeline(playback: PlaybackState, timeline: RefObject<HTMLElement | null>): PlaybackState {
  const width = useElementWidth(timeline);
  return useMemo(() => (width > 0 ? { ...playback, timelineWidthPx: width } : playback), [playback, width]);
}

function seekMedia(element: HTMLMediaElement | null, timeMs: number): void {
  if (element) element.currentTime = Math.max(0, timeMs / 1000);
}

function toggleMedia(element: HTMLMediaElement | null): void {
  if (!element) return;
  if (element.paused || element.ended) void element.play().catch(() => undefined);
  else element.pause();
}

function muteMedia(element: HTMLMediaElement | null, muted: boolean): void {
  if (element) element.muted = muted;
}

function setMediaVolume(element: HTMLMediaElement | null, volume: number): void {
  if (!element) return;
  element.volume = Math.min(1, Math.max(0, volume));
  element.muted = volume === 0;
}

/** Space anywhere in the document toggles play and pause, except where the key types or presses. */
export function useSpaceToggles(toggle: () => void): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.code !== 'Space' && event.key !== ' ') return;
      if (event.defaultPrevented || event.repeat || takesSpace(event.target)) return;
      event.preventDefault();
      toggle();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [toggle]);
}

/** Elements where Space types text or presses a control of their own. */
export function takesSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  return target.closest('input, textarea, select, button, a[href], [role="slider"], [role="menuitem"]') !== null;
}
