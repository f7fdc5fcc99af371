import { useSyncExternalStore } from 'react';

/** A controllable stand-in for the operating system's dark-appearance query. */
export function fakeSystemAppearance(initiallyDark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: initiallyDark,
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
  };
  window.matchMedia = (() => query) as unknown as typeof window.matchMedia;
  return {
    switchTo(dark: boolean) {
      query.matches = dark;
      listeners.forEach((listener) => listener());
    },
  };
}

/** A stand-in for the authentication client's session hook whose answer tests can change. */
export function sessionStandIn(initial: { data: unknown; isPending: boolean }) {
  const listeners = new Set<() => void>();
  let answer = initial;
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  return {
    useSession: () => useSyncExternalStore(subscribe, () => answer),
    report(next: { data: unknown; isPending: boolean }) {
      answer = next;
      listeners.forEach((listener) => listener());
    },
  };
}
