import { isValidElement, lazy, useState, type ComponentProps, type ComponentType } from 'react';
import { matchRoutes, type RouteObject } from 'react-router';
import { loadModuleWithReload } from '../base/load-module-with-reload';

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
  return Object.assign(Screen, { preload: () => void loadOnce().catch(() => {}) });
}

/**
 * Starts fetching the screen modules of the routes that match `location`, so that they load
 * while the session and the membership are read instead of after them.
 */
export function preloadScreens(routes: RouteObject[], location: string): void {
  for (const { route } of matchRoutes(routes, location) ?? []) {
    const screen = isValidElement(route.element) ? (route.element.type as { preload?: unknown }) : null;
    if (typeof screen?.preload === 'function') (screen.preload as () => void)();
  }
}
