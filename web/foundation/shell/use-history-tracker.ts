import { useState } from 'react';
import { useLocation, useNavigationType } from 'react-router';
import { canGoBack, canGoForward, startTrack, trackNavigation } from './history-tracker';

/** Whether Back and Forward can take a step, following every location change of the page. */
export function useHistoryTracker(): { canGoBack: boolean; canGoForward: boolean } {
  const { key } = useLocation();
  const kind = useNavigationType();
  const [track, setTrack] = useState(() => startTrack(key));
  const next = trackNavigation(track, key, kind);
  if (next !== track) setTrack(next);
  return { canGoBack: canGoBack(next), canGoForward: canGoForward(next) };
}
