import { act, cleanup, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '@/api/api-client';
import { ADMIN, renderInPortal } from '@/testing/render-in-portal';
import { CommentSessionProvider } from './comment-session';
import { useCommentSession } from './comment-session-context';
import { MomentComposer } from './moment-pins';
import type { Playback } from './overlay-types';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function playbackOf(durationMs: number | null, seek: (timeMs: number) => void = () => {}): Playback {
  return { currentTimeMs: 0, durationMs, playing: false, seek, play: () => {}, pause: () => {} };
}

/** The composer under a player going through `playbacks`, and a list asking for a seek to 0:42. */
function Harness({ playbacks }: { playbacks: Playback[] }) {
  const [shown, setShown] = useState(0);
  const { requestSeek } = useCommentSession();
  return (
    <>
      <button type="button" onClick={() => requestSeek(42_000)}>
        Seek from the list
      </button>
      <button type="button" onClick={() => setShown((index) => index + 1)}>
        Next playback
      </button>
      <MomentComposer playback={playbacks[shown] as Playback} />
    </>
  );
}

function showComposer(...playbacks: Playback[]) {
  vi.spyOn(apiClient, 'listVersionComments').mockResolvedValue({ general: null, pins: [] });
  renderInPortal(
    <CommentSessionProvider versionId="v-1" pinMode="timestamp" membership={ADMIN} goToPage={() => {}}>
      <Harness playbacks={playbacks} />
    </CommentSessionProvider>,
  );
}
const press = (name: string) => act(() => screen.getByRole('button', { name }).click());

const composer = () => document.querySelector<HTMLElement>('[data-moment-composer]');

describe('the moment composer', () => {
  it.each([
    { durationMs: null, place: 'kept, hidden and out of reach', kept: true, offered: false },
    { durationMs: 0, place: 'not there', kept: false, offered: false },
    { durationMs: 90_000, place: 'offered', kept: true, offered: true },
  ])('with a length of $durationMs ms is $place', ({ durationMs, kept, offered }) => {
    showComposer(playbackOf(durationMs));
    expect(composer() !== null).toBe(kept);
    expect(screen.queryByRole('textbox') !== null).toBe(offered);
    if (kept) expect(composer()?.inert).toBe(!offered);
  });

  it('keeps a seek asked for before the length is read until it is, then seeks once', () => {
    const seek = vi.fn();
    showComposer(playbackOf(null, seek), playbackOf(90_000, seek), {
      ...playbackOf(90_000, seek),
      currentTimeMs: 1_000,
    });
    press('Seek from the list');
    expect(seek).not.toHaveBeenCalled();

    press('Next playback');
    expect(seek.mock.calls).toEqual([[42_000]]);
    press('Next playback');
    expect(seek).toHaveBeenCalledTimes(1);
  });
});
