import { describe, expect, it } from 'vitest';
import { activeAfterPlayback, type PlaybackStep } from './playback-activation';

// A 10-second recording on a 1000-pixel timeline: 0.1 pixel per millisecond, so 24 pixels are 240 ms.
const base: PlaybackStep = {
  previousMs: 0,
  currentMs: 0,
  openPins: [
    { id: 'a', timestampMs: 1_000 },
    { id: 'b', timestampMs: 1_200 },
    { id: 'c', timestampMs: 5_000 },
  ],
  active: null,
  activeMomentMs: null,
  composerHasText: false,
  versionJustChanged: false,
  replyBeingTyped: false,
  pixelsPerMs: 0.1,
};
const byPlayhead = (id: string, activeMomentMs: number) => ({
  active: { id, source: 'playhead' as const },
  activeMomentMs,
});

describe('activeAfterPlayback', () => {
  it.each<[string, Partial<PlaybackStep>, string | null]>([
    ['passing one pin activates it', { previousMs: 900, currentMs: 1_100 }, 'a'],
    ['two pins in one step: the nearest wins', { previousMs: 900, currentMs: 1_300 }, 'b'],
    ['a pin exactly at the current time is passed', { previousMs: 900, currentMs: 1_000 }, 'a'],
    ['a pin exactly at the previous time is not', { previousMs: 1_000, currentMs: 1_100 }, null],
    ['seeking backwards passes nothing', { previousMs: 6_000, currentMs: 900 }, null],
    ['nothing passed, nothing active', { previousMs: 2_000, currentMs: 2_100 }, null],
    ['text in the composer holds activation', { previousMs: 900, currentMs: 1_100, composerHasText: true }, null],
    [
      'a version that just changed holds activation',
      { previousMs: 900, currentMs: 1_100, versionJustChanged: true },
      null,
    ],
    ['within 24 pixels the thread stays', { previousMs: 1_100, currentMs: 1_240, ...byPlayhead('a', 1_000) }, 'a'],
    [
      'beyond 24 pixels it is let go',
      { previousMs: 1_200, currentMs: 1_250, openPins: [], ...byPlayhead('a', 1_000) },
      null,
    ],
    [
      'a reply being typed keeps it active',
      { previousMs: 2_000, currentMs: 4_000, replyBeingTyped: true, ...byPlayhead('a', 1_000) },
      'a',
    ],
    [
      'a newly passed pin keeps the active one',
      { previousMs: 4_900, currentMs: 5_100, ...byPlayhead('a', 1_000) },
      'a',
    ],
    [
      'a thread chosen in the list is not let go',
      { previousMs: 3_000, currentMs: 4_000, active: { id: 'a', source: 'sidebar' }, activeMomentMs: 1_000 },
      'a',
    ],
  ])('%s', (_case, change, expected) => {
    expect(activeAfterPlayback({ ...base, ...change })?.id ?? null).toBe(expected);
  });

  it('marks a thread it activates as reached by playback and keeps the same object when nothing changes', () => {
    expect(activeAfterPlayback({ ...base, previousMs: 900, currentMs: 1_100 })).toEqual({
      id: 'a',
      source: 'playhead',
    });
    const active = { id: 'c', source: 'canvas' as const };
    expect(activeAfterPlayback({ ...base, previousMs: 7_000, currentMs: 8_000, active, activeMomentMs: 5_000 })).toBe(
      active,
    );
  });
});
