import { render } from '@testing-library/react';
import { StrictMode, useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { useMediaRelease } from './use-media-release';

const SOURCE = '/api/files/versions/v1/content';

function Player({ kind }: { kind: 'video' | 'audio' }) {
  const media = useRef<HTMLVideoElement & HTMLAudioElement>(null);
  useMediaRelease(media, SOURCE);
  return kind === 'video' ? (
    <video ref={media} src={SOURCE}>
      <track kind="captions" />
    </video>
  ) : (
    <audio ref={media} src={SOURCE}>
      <track kind="captions" />
    </audio>
  );
}

describe('releasing a media element when its viewer closes', () => {
  let load: MockInstance<HTMLMediaElement['load']>;
  let pause: MockInstance<HTMLMediaElement['pause']>;
  beforeEach(() => {
    // jsdom plays nothing: these only record the calls.
    load = vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
    pause = vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it.each(['video', 'audio'] as const)('keeps the %s source while open and drops it, paused, on close', (kind) => {
    const view = render(<Player kind={kind} />);
    const element = view.container.querySelector(kind)!;
    expect(element.getAttribute('src')).toBe(SOURCE);
    expect(load).not.toHaveBeenCalled();

    view.unmount();
    expect(element.hasAttribute('src')).toBe(false);
    expect(pause).toHaveBeenCalled();
    // Loading without a source is what lets go of the decoder and the data.
    expect(load.mock.invocationCallOrder.at(-1)).toBeGreaterThan(pause.mock.invocationCallOrder.at(-1) ?? Infinity);
  });

  it("keeps a playable source through development's second effect run", () => {
    const view = render(
      <StrictMode>
        <Player kind="video" />
      </StrictMode>,
    );
    expect(view.container.querySelector('video')!.getAttribute('src')).toBe(SOURCE);
  });
});
