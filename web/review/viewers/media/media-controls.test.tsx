import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { LocaleProvider } from '../../../foundation/base/locale-provider';
import { MediaControls } from './media-controls';
import { playbackStandIn } from '../../../testing/playback-stand-in';

const playback = playbackStandIn();

describe('the timeline background', () => {
  it('follows the pointer over the seek slider that covers it, and forgets it on leaving', () => {
    render(
      <LocaleProvider user={null}>
        <MediaControls
          playback={playback}
          markers={[]}
          renderTimelineBackground={(hover) => <span data-testid="background">{String(hover)}</span>}
        />
      </LocaleProvider>,
    );
    const slider = screen.getByRole('slider', { name: 'Seek' });
    const timeline = slider.parentElement!;
    timeline.getBoundingClientRect = () => ({ left: 100, width: 400 }) as DOMRect;
    expect(screen.getByTestId('background').textContent).toBe('null');

    for (const [clientX, shown] of [
      [200, '0.25'],
      [500, '1'],
      [700, '1'], // past the right edge while the pointer is still captured
    ] as const) {
      fireEvent.pointerMove(slider, { clientX });
      expect(screen.getByTestId('background').textContent).toBe(shown);
    }
    fireEvent.pointerLeave(timeline);
    expect(screen.getByTestId('background').textContent).toBe('null');
  });
});
