import { useEffect, useLayoutEffect, useMemo, useSyncExternalStore, type RefObject } from 'react';
import type { MediaPlayback } from '@/review/viewers/viewer-overlays';
import { holdSeekableUntilMetadata, reloadWhenLengthLost } from './media-length';
import { useElementWidth } from './use-element-width';

/** The playback with what the viewers themselves need; the player's controls keep the rest. */
export interface PlaybackState extends MediaPlayback {
  toggle: () => void;
  metadataLoaded: boolean;
  failed: boolean;
}

const MEDIA_EVENTS = [
  'timeupdate',
  'durationchange',
  'loadedmetadata',
  'play',
  'pause',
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
  const { currentTime, duration, paused, ended, readyState, error } = element;
  return [currentTime, duration, paused, ended, readyState, error?.code ?? ''].join('|');
}

/**
 * The state of a media element, kept in step with its events. Read as an outside store, so that
 * events fired before the first render's listeners (metadata from the cache) are not missed.
 */
export function usePlayback(media: RefObject<HTMLMediaElement | null>): PlaybackState {
  // Within the commit that places the element: the player's controller first asks for the
  // seekable range once the commit has ended.
  useLayoutEffect(() => {
    const element = media.current;
    if (!element) return;
    const giveBack = holdSeekableUntilMetadata(element);
    const stopWatching = reloadWhenLengthLost(element);
    return () => {
      giveBack();
      stopWatching();
    };
  }, [media]);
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
      metadataLoaded: (element?.readyState ?? 0) >= 1,
      failed: (element?.error ?? null) !== null,
      seek: (timeMs: number) => seekMedia(media.current, timeMs),
      play: () => void media.current?.play().catch(() => undefined),
      pause: () => media.current?.pause(),
      toggle: () => toggleMedia(media.current),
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

/**
 * Elements where Space types text or presses a control of their own; the player's buttons are
 * custom elements with the button role, and its sliders are seen from outside as their hosts.
 */
const TAKES_SPACE = [
  'input',
  'textarea',
  'select',
  'button',
  'a[href]',
  '[role="button"]',
  '[role="slider"]',
  '[role="menuitem"]',
  'media-time-range',
  'media-volume-range',
].join(', ');

export function takesSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  return target.closest(TAKES_SPACE) !== null;
}
