import { useEffect, useState, type RefObject } from 'react';

/** Events after which the playhead may stand elsewhere while the media is not playing. */
const PLAYHEAD_MOVES = ['seeked', 'timeupdate', 'durationchange', 'loadedmetadata', 'emptied'] as const;

/**
 * How far the media has played, as a fraction of its length: read every frame while it plays, and
 * once after each seek or change while it does not, so that a paused player costs no frames.
 */
export function usePlayheadFraction(media: RefObject<HTMLMediaElement | null>): number {
  const [fraction, setFraction] = useState(0);
  useEffect(() => {
    const element = media.current;
    if (!element) return;
    let frame = 0;
    const read = () =>
      setFraction(
        Number.isFinite(element.duration) && element.duration > 0 ? element.currentTime / element.duration : 0,
      );
    const follow = () => {
      read();
      frame = element.paused ? 0 : requestAnimationFrame(follow);
    };
    const start = () => {
      if (frame === 0) follow();
    };
    const stop = () => {
      cancelAnimationFrame(frame);
      frame = 0;
      read();
    };
    element.addEventListener('play', start);
    element.addEventListener('pause', stop);
    element.addEventListener('ended', stop);
    for (const type of PLAYHEAD_MOVES) element.addEventListener(type, read);
    if (element.paused) read();
    else start();
    return () => {
      cancelAnimationFrame(frame);
      element.removeEventListener('play', start);
      element.removeEventListener('pause', stop);
      element.removeEventListener('ended', stop);
      for (const type of PLAYHEAD_MOVES) element.removeEventListener(type, read);
    };
  }, [media]);
  return fraction;
}
