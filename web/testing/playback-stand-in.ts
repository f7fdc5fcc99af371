import type { PlaybackState } from '@/review/viewers/media/use-playback';

/** A paused ten-second recording whose controls do nothing, with `overrides` applied. */
export function playbackStandIn(overrides: Partial<PlaybackState> = {}): PlaybackState {
  return {
    currentTimeMs: 0,
    durationMs: 10_000,
    playing: false,
    seek: () => undefined,
    play: () => undefined,
    pause: () => undefined,
    toggle: () => undefined,
    metadataLoaded: true,
    failed: false,
    ...overrides,
  };
}
