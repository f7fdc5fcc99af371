import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useMeasuredTimeline } from './use-playback';
import { playbackStandIn } from '../../../testing/playback-stand-in';

/** A ResizeObserver the test drives: `resizeTo` sets the width and reports it. */
class DrivenObserver {
  static observers: DrivenObserver[] = [];
  private targets: HTMLElement[] = [];
  constructor(private readonly report: () => void) {
    DrivenObserver.observers.push(this);
  }
  observe(target: HTMLElement) {
    this.targets.push(target);
  }
  disconnect() {
    this.targets = [];
  }
  static resizeTo(element: HTMLElement, width: number) {
    Object.defineProperty(element, 'clientWidth', { configurable: true, value: width });
    for (const observer of DrivenObserver.observers) if (observer.targets.includes(element)) observer.report();
  }
}

const playback = playbackStandIn({ currentTimeMs: 1_000 });

describe('the playback with its measured timeline', () => {
  beforeEach(() => {
    DrivenObserver.observers = [];
    vi.stubGlobal('ResizeObserver', DrivenObserver);
  });
  afterEach(() => vi.unstubAllGlobals());

  it('carries the drawn width, follows resizes, and says nothing while the timeline is not laid out', () => {
    const timeline = document.createElement('div');
    const { result } = renderHook(() => useMeasuredTimeline(playback, { current: timeline }));
    expect(result.current.timelineWidthPx).toBeUndefined();
    expect(result.current.currentTimeMs).toBe(1_000);

    for (const [width, handed] of [
      [960, 960],
      [320, 320],
      [0, undefined], // hidden, e.g. while the player waits for its metadata
    ] as const) {
      act(() => DrivenObserver.resizeTo(timeline, width));
      expect(result.current.timelineWidthPx).toBe(handed);
    }
  });

  it('hands the same object while neither playback nor width changed', () => {
    const timeline = document.createElement('div');
    const { result, rerender } = renderHook(() => useMeasuredTimeline(playback, { current: timeline }));
    act(() => DrivenObserver.resizeTo(timeline, 640));
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
  });
});
