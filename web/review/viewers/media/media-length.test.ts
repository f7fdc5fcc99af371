import { afterEach, describe, expect, it, vi } from 'vitest';
import { holdSeekableUntilMetadata, reloadWhenLengthLost } from './media-length';

// The element's ready states, which the test document does not name.
const [HAVE_NOTHING, HAVE_METADATA, HAVE_ENOUGH_DATA] = [0, 1, 4];
const ranges = { length: 1, start: () => 0, end: () => 5 } as TimeRanges;

/** A video in `readyState` with `duration`, both moved on by `reach`; its `load` is counted. */
function mediaAt(readyState: number, duration = Number.NaN) {
  const element = document.createElement('video');
  const state = { readyState, duration };
  Object.defineProperty(element, 'readyState', { get: () => state.readyState });
  Object.defineProperty(element, 'duration', { get: () => state.duration });
  const load = vi.spyOn(element, 'load').mockImplementation(() => undefined);
  return { element, load, reach: (next: Partial<typeof state>) => Object.assign(state, next) };
}

describe('the seekable range held until metadata', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['nothing', HAVE_NOTHING, false],
    ['metadata', HAVE_METADATA, true],
    ['enough data', HAVE_ENOUGH_DATA, true],
  ])('with %s loaded', (_, readyState, reachesPlayer) => {
    const reads = vi.spyOn(HTMLMediaElement.prototype, 'seekable', 'get').mockReturnValue(ranges);
    const { element } = mediaAt(readyState);
    holdSeekableUntilMetadata(element);

    const seen = element.seekable;
    expect(reads).toHaveBeenCalledTimes(reachesPlayer ? 1 : 0);
    expect(seen.length).toBe(reachesPlayer ? 1 : 0);
    if (!reachesPlayer) expect(() => seen.end(0)).toThrow(DOMException);
  });

  it('follows the element once its metadata arrives, and gives the range back when released', () => {
    const reads = vi.spyOn(HTMLMediaElement.prototype, 'seekable', 'get').mockReturnValue(ranges);
    const { element, reach } = mediaAt(HAVE_NOTHING);
    const release = holdSeekableUntilMetadata(element);
    expect(element.seekable.length).toBe(0);

    reach({ readyState: HAVE_METADATA });
    expect(element.seekable.end(0)).toBe(5);

    reach({ readyState: HAVE_NOTHING });
    release();
    expect(element.seekable).toBe(ranges);
    expect(reads).toHaveBeenCalledTimes(2);
  });
});

describe('a length lost on the way', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['a length of 0 with the metadata', HAVE_METADATA, 0, 1],
    ['a length of 0 with enough data', HAVE_ENOUGH_DATA, 0, 1],
    ['a real length', HAVE_METADATA, 5, 0],
    ['no metadata yet', HAVE_NOTHING, Number.NaN, 0],
    ['a live stream', HAVE_METADATA, Number.POSITIVE_INFINITY, 0],
  ])('loads the media again for %s', (_, readyState, duration, loads) => {
    const { element, load } = mediaAt(readyState, duration);
    reloadWhenLengthLost(element);
    element.dispatchEvent(new Event('loadedmetadata'));
    expect(load).toHaveBeenCalledTimes(loads);
  });

  it('gives up after its attempts', () => {
    const { element, load } = mediaAt(HAVE_METADATA, 0);
    reloadWhenLengthLost(element, 2);
    for (let i = 0; i < 4; i++) element.dispatchEvent(new Event('loadedmetadata'));
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('no longer watches once stopped', () => {
    const { element, load } = mediaAt(HAVE_METADATA, 0);
    reloadWhenLengthLost(element)();
    element.dispatchEvent(new Event('loadedmetadata'));
    expect(load).not.toHaveBeenCalled();
  });
});
