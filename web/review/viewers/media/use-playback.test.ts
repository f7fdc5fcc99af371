import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { playbackStandIn } from '@/testing/playback-stand-in';
import { useMeasuredTimeline, useSpaceToggles } from './use-playback';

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

describe('the Space key', () => {
  /** Where the key goes down, as markup placed in the document; the marked element is the target. */
  it.each<[string, string, { repeat?: boolean; handled?: boolean }, boolean]>([
    ['the page itself', '<p data-target>text</p>', {}, true],
    ['a repeat of a held key', '<p data-target>text</p>', { repeat: true }, false],
    ['a key someone else took', '<p data-target>text</p>', { handled: true }, false],
    ['a text field', '<input data-target />', {}, false],
    ['an editable text', '<div contenteditable="true" data-target></div>', {}, false],
    ['a button of the page', '<button data-target>Save</button>', {}, false],
    ['the player’s play button', '<media-play-button role="button" data-target></media-play-button>', {}, false],
    ['the player’s seek slider', '<media-time-range data-target></media-time-range>', {}, false],
    [
      'inside a player’s button',
      '<media-mute-button role="button"><span data-target></span></media-mute-button>',
      {},
      false,
    ],
  ])('pressed on %s', (_, markup, { repeat = false, handled = false }, toggles) => {
    const toggle = vi.fn();
    renderHook(() => useSpaceToggles(toggle));
    document.body.innerHTML = markup;
    const target = document.querySelector('[data-target]')!;
    const event = new KeyboardEvent('keydown', { key: ' ', code: 'Space', repeat, bubbles: true, cancelable: true });
    if (handled) event.preventDefault();
    target.dispatchEvent(event);
    expect(toggle).toHaveBeenCalledTimes(toggles ? 1 : 0);
    // Toggling takes the key, so that the page does not scroll as well.
    expect(event.defaultPrevented).toBe(toggles || handled);
    document.body.innerHTML = '';
  });
});
