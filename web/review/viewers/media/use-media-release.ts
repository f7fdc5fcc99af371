import { useEffect, type RefObject } from 'react';

/**
 * Gives back what a media element holds: its decoder, buffered data, the open connection and,
 * in the desktop window, a GStreamer pipeline with its threads. Without a source, loading again
 * drops all of it at once instead of whenever a collection finds the element.
 */
export function releaseMedia(element: HTMLMediaElement): void {
  element.pause();
  element.removeAttribute('src');
  element.load();
}

/** Releases the element when the viewer showing `source` in it closes. */
export function useMediaRelease(media: RefObject<HTMLMediaElement | null>, source: string): void {
  useEffect(() => {
    const element = media.current;
    if (!element) return;
    // Effects run twice in development: the second run finds the source taken by the release.
    if (element.getAttribute('src') !== source) element.setAttribute('src', source);
    return () => releaseMedia(element);
  }, [media, source]);
}
