/** How the router arrived at a location. */
export type NavigationKind = 'PUSH' | 'REPLACE' | 'POP';

/** The visited location keys of this page and where in them the user stands. */
export interface HistoryTrack {
  keys: readonly string[];
  index: number;
}

export function startTrack(firstKey: string): HistoryTrack {
  return { keys: [firstKey], index: 0 };
}

/** Follows one location change; returns the same object when nothing changed. */
export function trackNavigation(track: HistoryTrack, key: string, kind: NavigationKind): HistoryTrack {
  if (track.keys[track.index] === key) return track;
  if (kind === 'POP') {
    const position = track.keys.indexOf(key);
    if (position !== -1) return { keys: track.keys, index: position };
  }
  if (kind === 'PUSH') {
    return { keys: [...track.keys.slice(0, track.index + 1), key], index: track.index + 1 };
  }
  const keys = [...track.keys];
  keys[track.index] = key;
  return { keys, index: track.index };
}

export function canGoBack(track: HistoryTrack): boolean {
  return track.index > 0;
}

export function canGoForward(track: HistoryTrack): boolean {
  return track.index < track.keys.length - 1;
}
