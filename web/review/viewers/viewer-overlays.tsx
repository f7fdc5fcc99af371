import { Fragment, type ReactNode } from 'react';

/**
 * One drawn page (a PDF page, or the image as page 1) as its overlays see it. Overlays are
 * rendered in a box that exactly covers the drawn surface (`position: absolute; inset: 0`), so
 * percentages of the box are percentages of the page.
 */
export interface PageOverlayContext {
  /** Counted from 1; 1 for an image. */
  page: number;
  /** Zoom in percent. */
  zoom: number;
  /** The drawn canvas or image, for measuring; null until it is drawn. */
  surface: HTMLElement | null;
  /** True while Space is held for panning: no pins may be placed then. */
  panning: boolean;
}

/** A mark on a media timeline. */
export interface TimelineMarker {
  id: string;
  /** Milliseconds from the start of the recording. */
  timeMs: number;
  /** Accessible name of the marker button. */
  label: string;
  tone: 'open' | 'resolved' | 'active' | 'draft';
  onSelect?: () => void;
}

/** The playing recording, as the media viewers hand it to their overlays. */
export interface MediaPlayback {
  /** The current time in milliseconds, updated while playing and on seeks. */
  currentTimeMs: number;
  /** Null until the metadata has loaded. */
  durationMs: number | null;
  playing: boolean;
  seek: (timeMs: number) => void;
  play: () => void;
  pause: () => void;
  /** How wide the drawn timeline is, in pixels; absent while it is not laid out. */
  timelineWidthPx?: number;
}

/**
 * What the page draws on and around the viewers: pins and finding highlights on pages, markers
 * on the timeline and the composer below the media controls. Every member is optional.
 */
export interface ViewerOverlays {
  /** Drawn over each PDF page and over the image. */
  renderPageOverlay?: (page: PageOverlayContext) => ReactNode;
  /** Marks on the timeline of the audio and video players. */
  timelineMarkers?: readonly TimelineMarker[];
  /** Drawn below the media player's controls (the pin composer). */
  renderMediaFooter?: (playback: MediaPlayback) => ReactNode;
  /** Told about every change of the current time and duration of the media. */
  onMediaProgress?: (playback: MediaPlayback) => void;
  /** The first of the viewer controls for images and PDFs (the pin-mode toggle). */
  pinModeToggle?: ReactNode;
}

/** Puts the page overlays of several sources together; later sources are drawn on top. */
export function combineOverlays(...sources: readonly ViewerOverlays[]): ViewerOverlays {
  const pageRenderers = sources.flatMap((source) => (source.renderPageOverlay ? [source.renderPageOverlay] : []));
  const footers = sources.flatMap((source) => (source.renderMediaFooter ? [source.renderMediaFooter] : []));
  const progress = sources.flatMap((source) => (source.onMediaProgress ? [source.onMediaProgress] : []));
  return {
    renderPageOverlay: pageRenderers.length
      ? (page) => pageRenderers.map((render, index) => <Fragment key={index}>{render(page)}</Fragment>)
      : undefined,
    timelineMarkers: sources.flatMap((source) => source.timelineMarkers ?? []),
    renderMediaFooter: footers.length
      ? (playback) => footers.map((render, index) => <Fragment key={index}>{render(playback)}</Fragment>)
      : undefined,
    onMediaProgress: progress.length
      ? (playback) => {
          for (const notify of progress) notify(playback);
        }
      : undefined,
    pinModeToggle: sources.find((source) => source.pinModeToggle != null)?.pinModeToggle,
  };
}
