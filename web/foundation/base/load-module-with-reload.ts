import { readSession, removeSession, writeSession } from './safe-storage';

/** Session-storage key set while one reload for a missing module has been tried. */
export const RELOAD_ATTEMPT_KEY = 'chunk-load-reload-attempted';

export interface ModuleReloadEnvironment {
  reload(): void;
}

let reloading = false;
const never = <T>() => new Promise<T>(() => {});

/**
 * Loads a lazily imported module. A failure, most often hashed module names gone after a
 * new build, reloads the page once per browser session; a second failure is passed on.
 */
export async function loadModuleWithReload<T>(
  load: () => Promise<T>,
  environment: ModuleReloadEnvironment = { reload: () => window.location.reload() },
): Promise<T> {
  try {
    const loaded = await load();
    removeSession(RELOAD_ATTEMPT_KEY);
    return loaded;
  } catch (error) {
    if (reloading) return never<T>();
    // Without session storage the attempt cannot be remembered, and reloading could loop.
    if (readSession(RELOAD_ATTEMPT_KEY) !== null || !writeSession(RELOAD_ATTEMPT_KEY, '1')) throw error;
    reloading = true;
    environment.reload();
    return never<T>();
  }
}

/** Forgets that a reload is under way; only tests start a new page without reloading. */
export function resetModuleReloadState(): void {
  reloading = false;
}
