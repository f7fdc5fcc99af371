import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { invokeHost, isDesktop } from '@/foundation/base/desktop-bridge';

/** The app's own change is not second-guessed by the resize it causes within this time. */
const OWN_CHANGE_SETTLE_MS = 1_000;

export interface FullscreenState {
  active: boolean;
  /** Turns full screen on or off. */
  set: (fullscreen: boolean) => void;
  /** True in the desktop host, where full screen is the window's. */
  windowMode: boolean;
}

/** Full screen of the window through the host's shell operations. */
function useWindowFullscreen(enabled: boolean): FullscreenState {
  const [active, setActive] = useState(false);
  const ownChangeAt = useRef(0);

  useEffect(() => {
    if (!enabled) return;
    let current = true;
    const read = () => {
      if (Date.now() - ownChangeAt.current < OWN_CHANGE_SETTLE_MS) return;
      invokeHost('window_is_fullscreen').then(
        (state) => current && typeof state === 'boolean' && setActive(state),
        () => undefined,
      );
    };
    read();
    window.addEventListener('resize', read);
    return () => {
      current = false;
      window.removeEventListener('resize', read);
    };
  }, [enabled]);

  const set = useCallback((next: boolean) => {
    setActive(next);
    ownChangeAt.current = Date.now();
    invokeHost('window_set_fullscreen', { fullscreen: next }).catch(() => setActive(!next));
  }, []);

  return { active, set, windowMode: true };
}

/**
 * Full screen of the player element in a browser, following the document's changes (the
 * player's own button asks the document for it).
 */
function useDocumentFullscreen(element: RefObject<HTMLElement | null>): FullscreenState {
  const [active, setActive] = useState(false);
  useEffect(() => {
    const update = () =>
      setActive(document.fullscreenElement !== null && document.fullscreenElement === element.current);
    document.addEventListener('fullscreenchange', update);
    return () => document.removeEventListener('fullscreenchange', update);
  }, [element]);
  const set = useCallback(
    (next: boolean) => {
      if (!next && document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
      if (next) void element.current?.requestFullscreen().catch(() => undefined);
    },
    [element],
  );
  return { active, set, windowMode: false };
}

export function useFullscreen(element: RefObject<HTMLElement | null>): FullscreenState {
  const desktop = isDesktop();
  const windowState = useWindowFullscreen(desktop);
  const documentState = useDocumentFullscreen(element);
  return desktop ? windowState : documentState;
}
