import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { usePlayheadFraction } from './use-playhead-fraction';

/** An audio element whose position, length and playing state the test sets. */
function mediaAt(state: { currentTime: number; duration: number; paused: boolean }) {
  const element = document.createElement('audio');
  for (const key of ['currentTime', 'duration', 'paused'] as const) {
    Object.defineProperty(element, key, { get: () => state[key], configurable: true });
  }
  return element;
}

describe('the playhead of the waveform', () => {
  let frames: MockInstance<typeof requestAnimationFrame>;
  let pending: FrameRequestCallback[];
  beforeEach(() => {
    pending = [];
    frames = vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => pending.push(callback));
  });
  afterEach(() => vi.restoreAllMocks());
  const runFrame = () => act(() => pending.splice(0).forEach((callback) => callback(performance.now())));

  it('asks for no frames while paused, and follows seeks and loads', () => {
    const state = { currentTime: 0, duration: Number.NaN, paused: true };
    const element = mediaAt(state);
    const { result } = renderHook(() => usePlayheadFraction({ current: element }));
    expect(result.current).toBe(0);

    state.duration = 20;
    state.currentTime = 5;
    act(() => {
      element.dispatchEvent(new Event('loadedmetadata'));
    });
    expect(result.current).toBe(0.25);
    state.currentTime = 15;
    act(() => {
      element.dispatchEvent(new Event('seeked'));
    });
    expect(result.current).toBe(0.75);
    expect(frames).not.toHaveBeenCalled();
  });

  it('follows every frame while playing and stops at a pause', () => {
    const state = { currentTime: 0, duration: 10, paused: true };
    const element = mediaAt(state);
    const { result, unmount } = renderHook(() => usePlayheadFraction({ current: element }));

    state.paused = false;
    act(() => {
      element.dispatchEvent(new Event('play'));
    });
    state.currentTime = 1;
    runFrame();
    expect(result.current).toBe(0.1);
    state.currentTime = 2;
    runFrame();
    expect(result.current).toBe(0.2);

    state.paused = true;
    state.currentTime = 2.5;
    act(() => {
      element.dispatchEvent(new Event('pause'));
    });
    expect(result.current).toBe(0.25);
    const asked = frames.mock.calls.length;
    runFrame();
    expect(frames.mock.calls.length).toBe(asked);

    // Playing when it unmounts: its frame is given back.
    state.paused = false;
    act(() => {
      element.dispatchEvent(new Event('play'));
    });
    const cancel = vi.spyOn(window, 'cancelAnimationFrame');
    unmount();
    expect(cancel).toHaveBeenCalled();
  });
});
