import { isValidElement, lazy, useEffect, useState, type ComponentProps, type ComponentType } from 'react';
import { matchRoutes, type RouteObject } from 'react-router';
import { loadModuleWithReload } from '@/foundation/base/load-module-with-reload';

/**
 * A screen from its own module, fetched on first use through the reload-once loader, or earlier
 * by `preload`. Once the module is in, a new screen renders it at once: through `lazy` its first
 * render would suspend for a moment, and React holds back content that follows a shown fallback
 * by up to 300 ms.
 */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- a screen's own props pass through unchanged
export function lazyScreen<Name extends string, Module extends Record<Name, ComponentType<any>>>(
  load: () => Promise<Module>,
  name: Name,
) {
  let loading: Promise<Module> | null = null;
  let loaded: Module[Name] | null = null;
  const loadOnce = () =>
    (loading ??= loadModuleWithReload(load).then(
      (module) => {
        loaded = module[name];
        return module;
      },
      (error: unknown) => {
        loading = null;
        throw error;
      },
    ));
  const LazyScreen = lazy(() => loadOnce().then((module) => ({ default: module[name] })));
  function Screen(props: ComponentProps<Module[Name]>) {
    // Chosen once per mount: switching later would remount the screen and lose its state.
    const [{ Component }] = useState(() => ({
      Component: (loaded ?? LazyScreen) as ComponentType<ComponentProps<Module[Name]>>,
    }));
    return <Component {...props} />;
  }
  /** Starts the module; settles once it is in or failed (a failure is left to the screen). */
  const preload = () =>
    loadOnce().then(
      () => {},
      () => {},
    );
  return Object.assign(Screen, { preload });
}

/** Whether the screen modules the page opened at are in; see `useOpeningScreensLoaded`. */
const openingScreens = { loaded: true, settled: Promise.resolve() };

/**
 * Starts fetching the screen modules of the routes that match `location`, so that they load
 * while the session and the membership are read instead of after them.
 */
export function preloadScreens(routes: RouteObject[], location: string): void {
  const loads: Promise<unknown>[] = [];
  for (const { route } of matchRoutes(routes, location) ?? []) {
    const screen = isValidElement(route.element) ? (route.element.type as { preload?: unknown }) : null;
    if (typeof screen?.preload === 'function') loads.push((screen.preload as () => Promise<unknown>)());
  }
  openingScreens.loaded = false;
  openingScreens.settled = Promise.all(loads).then(() => {
    openingScreens.loaded = true;
  });
}

/**
 * False until the screen modules started by `preloadScreens` are in (or failed). A gate that
 * waits for it before showing the opening screen commits no loading placeholder in between,
 * after which React would hold the content back for a fixed 300 ms.
 */
export function useOpeningScreensLoaded(): boolean {
  const [loaded, setLoaded] = useState(openingScreens.loaded);
  useEffect(() => {
    if (loaded) return;
    let current = true;
    void openingScreens.settled.then(() => current && setLoaded(true));
    return () => {
      current = false;
    };
  }, [loaded]);
  return loaded;
}
