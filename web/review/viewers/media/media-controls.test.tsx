import { act, fireEvent, render, waitFor } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { LocaleProvider } from '@/foundation/base/locale-provider';
import { playbackStandIn } from '@/testing/playback-stand-in';
import { MediaControls } from './media-controls';
import { noStoredPreferences } from './player-elements';
import type { FullscreenState } from './use-fullscreen';

const playback = playbackStandIn();

/** A player as the viewers build it: the controller with its element, and the controls outside. */
function Player({
  locale = 'en',
  fullscreen,
  ...rest
}: { locale?: 'en' | 'nl'; fullscreen?: FullscreenState } & Partial<Parameters<typeof MediaControls>[0]>) {
  return (
    <LocaleProvider user={{ locale }}>
      <media-controller id="player" nohotkeys {...noStoredPreferences}>
        {/* eslint-disable-next-line jsx-a11y/media-has-caption */}
        <video slot="media" />
      </media-controller>
      <MediaControls
        controllerId="player"
        playback={playback}
        markers={[]}
        markerShape="line"
        fullscreen={fullscreen}
        {...rest}
      />
    </LocaleProvider>
  );
}

const labelOf = (container: HTMLElement, tag: string) => container.querySelector(tag)!.getAttribute('aria-label');
const seekLabelOf = (container: HTMLElement) =>
  container.querySelector('media-time-range')!.shadowRoot!.querySelector('input')!.getAttribute('aria-label');

describe('the player controls', () => {
  beforeAll(() => {
    // The test document cannot parse the player's `::slotted()` rules; an empty rule stands in.
    const { insertRule } = CSSStyleSheet.prototype as { insertRule: (rule: string, index?: number) => number };
    CSSStyleSheet.prototype.insertRule = function (this: CSSStyleSheet, rule: string, index?: number) {
      try {
        return insertRule.call(this, rule, index);
      } catch {
        return insertRule.call(this, '.unparsed {}', index);
      }
    };
  });

  it.each([
    ['en', { play: 'Play', mute: 'Mute', full: 'Enter fullscreen', seek: 'Seek', volume: 'Volume' }],
    ['nl', { play: 'Afspelen', mute: 'Dempen', full: 'Volledig scherm', seek: 'Tijdlijn', volume: 'Volume' }],
  ] as const)('carry the app’s own labels in %s, and take a new language at once', async (locale, labels) => {
    const other = locale === 'en' ? 'nl' : 'en';
    const fullscreen: FullscreenState = { active: false, set: () => undefined, windowMode: false };
    const { container, rerender } = render(<Player locale={other} fullscreen={fullscreen} />);
    rerender(<Player locale={locale} fullscreen={fullscreen} />);
    await waitFor(() => expect(labelOf(container, 'media-play-button')).toBe(labels.play));
    expect(labelOf(container, 'media-mute-button')).toBe(labels.mute);
    expect(labelOf(container, 'media-fullscreen-button')).toBe(labels.full);
    expect(seekLabelOf(container)).toBe(labels.seek);
    expect(
      container.querySelector('media-volume-range')!.shadowRoot!.querySelector('input')!.getAttribute('aria-label'),
    ).toBe(labels.volume);
  });

  it('turn the full-screen button into the window’s full screen in the desktop host', () => {
    const set = vi.fn();
    // What reaches the document has passed the player, which would ask for the document's full screen.
    const reachedPlayer = vi.fn();
    document.addEventListener('mediaenterfullscreenrequest', reachedPlayer);
    const windowState = (active: boolean): FullscreenState => ({ active, set, windowMode: true });
    const { container, rerender } = render(<Player fullscreen={windowState(false)} />);
    const button = container.querySelector('media-fullscreen-button') as HTMLElement;

    fireEvent.click(button);
    expect(set).toHaveBeenLastCalledWith(true);
    expect(reachedPlayer).not.toHaveBeenCalled();

    rerender(<Player fullscreen={windowState(true)} />);
    expect(button.getAttribute('aria-label')).toBe('Exit fullscreen');
    fireEvent.click(button);
    expect(set).toHaveBeenLastCalledWith(false);
    rerender(<Player fullscreen={windowState(false)} />);
    expect(button.getAttribute('aria-label')).toBe('Enter fullscreen');
    document.removeEventListener('mediaenterfullscreenrequest', reachedPlayer);
  });

  it('place the markers by their moment, held within the timeline, and select them', () => {
    const onSelect = vi.fn();
    const markers = [
      { id: 'a', timeMs: 2_500, label: 'Comment at 0:02', tone: 'open', onSelect },
      { id: 'b', timeMs: 12_000, label: 'Comment at 0:12', tone: 'open' },
    ] as const;
    for (const shape of ['line', 'dot'] as const) {
      const { getByRole, unmount } = render(<Player markers={markers} markerShape={shape} />);
      expect(getByRole('button', { name: 'Comment at 0:02' }).style.left).toBe('25%');
      expect(getByRole('button', { name: 'Comment at 0:12' }).style.left).toBe('100%');
      fireEvent.click(getByRole('button', { name: 'Comment at 0:02' }));
      unmount();
    }
    expect(onSelect).toHaveBeenCalledTimes(2);
  });

  it.each([null, 0])('show no markers while the length is %s', (durationMs) => {
    const markers = [{ id: 'a', timeMs: 2_500, label: 'Comment at 0:02', tone: 'open' }] as const;
    const { queryByRole } = render(<Player markers={markers} playback={{ ...playback, durationMs }} />);
    expect(queryByRole('button', { name: 'Comment at 0:02' })).toBeNull();
  });

  it('follow the pointer over the seek slider that covers the background, and forget it on leaving', () => {
    const { container, getByTestId } = render(
      <Player renderTimelineBackground={(hover) => <span data-testid="background">{String(hover)}</span>} />,
    );
    const slider = container.querySelector('media-time-range') as HTMLElement;
    const timeline = slider.parentElement!;
    timeline.getBoundingClientRect = () => ({ left: 100, width: 400 }) as DOMRect;
    expect(getByTestId('background').textContent).toBe('null');

    for (const [clientX, shown] of [
      [200, '0.25'],
      [500, '1'],
      [700, '1'], // past the right edge while the pointer is still captured
    ] as const) {
      act(() => void fireEvent.pointerMove(slider, { clientX }));
      expect(getByTestId('background').textContent).toBe(shown);
    }
    fireEvent.pointerLeave(timeline);
    expect(getByTestId('background').textContent).toBe('null');
  });
});
