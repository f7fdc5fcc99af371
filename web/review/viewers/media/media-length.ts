// Keeps a media element's length sound in the desktop window. WebKit's GStreamer media player,
// asked for its seekable range before it has read the file's length, takes the current position
// (0) as the length for good: the element then reports a duration of 0 with readyState 4 and no
// error, the player shows 0:00, seeking goes nowhere and an audio waveform is never computed.

/** The ready state from which an element knows its length (`HTMLMediaElement.HAVE_METADATA`). */
const HAVE_METADATA = 1;

/**
 * Answers reads of the element's `seekable` with no ranges, without reaching the web view's
 * player, until the element knows its length; no ranges is what the element reports then anyway.
 * The player framework reads `seekable` as soon as it is given the element and on every `progress`
 * event, which under load can come before the length is read.
 *
 * Answers a function that gives the element its own `seekable` back.
 */
export function holdSeekableUntilMetadata(element: HTMLMediaElement): () => void {
  if (!('seekable' in HTMLMediaElement.prototype)) return () => undefined;
  // The element's own range, read through the getter it inherits.
  const ownRanges = (): TimeRanges =>
    Reflect.get<HTMLMediaElement, 'seekable'>(HTMLMediaElement.prototype, 'seekable', element);
  Object.defineProperty(element, 'seekable', {
    configurable: true,
    get: () => (element.readyState >= HAVE_METADATA ? ownRanges() : noRanges),
  });
  return () => {
    delete (element as { seekable?: TimeRanges }).seekable;
  };
}

/**
 * Loads the media afresh when its metadata arrives with a length of 0, at most `attempts` times.
 * The page holds off its own readers above, but not the web view's: the length was also lost under
 * load with controls that never read the range. A fresh load starts a new player, and nothing is
 * lost, since the media has not played yet.
 *
 * Answers a function that stops watching.
 */
export function reloadWhenLengthLost(element: HTMLMediaElement, attempts = 2): () => void {
  let left = attempts;
  const check = () => {
    if (left === 0 || element.readyState < HAVE_METADATA || element.duration !== 0) return;
    left -= 1;
    element.load();
  };
  element.addEventListener('loadedmetadata', check);
  return () => element.removeEventListener('loadedmetadata', check);
}

const outOfRange = (index: number): never => {
  throw new DOMException(`No range at index ${index}.`, 'IndexSizeError');
};

const noRanges: TimeRanges = { length: 0, start: outOfRange, end: outOfRange };
