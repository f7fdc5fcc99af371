import { useEffect, useSyncExternalStore } from 'react';
import { invokeHost } from './desktop-bridge';

/** What the host offers when the feed holds a newer version than the one running. */
export interface UpdateOffer {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type CheckAnswer = 'ready' | 'up-to-date';

/** Automatic checks run this often while a user menu or side rail has been shown. */
export const UPDATE_CHECK_INTERVAL_MS = 3_600_000;

type HostCall = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

/**
 * One page's update checker: at most one check (with its download and installation) at a time,
 * shared by every caller, and once an update is installed the page stays "ready" until restart.
 */
export function createUpdateChecker(
  host: HostCall = invokeHost,
  every: (run: () => void, ms: number) => unknown = (run, ms) => setInterval(run, ms),
) {
  let installed = false;
  let updateReady = false;
  let started = false;
  let inFlight: Promise<CheckAnswer> | null = null;
  const listeners = new Set<() => void>();

  async function checkForUpdate(): Promise<UpdateOffer | null> {
    const offer = await host('updater_check');
    return offer ? (offer as UpdateOffer) : null;
  }

  async function runCheck(onDownload?: () => void): Promise<CheckAnswer> {
    const offer = await checkForUpdate();
    if (!offer) return 'up-to-date';
    onDownload?.();
    await host('updater_download_and_install', { version: offer.version });
    installed = true;
    updateReady = true;
    listeners.forEach((listener) => listener());
    return 'ready';
  }

  /** Checks now; `onDownload` is told when a download starts (not when joining a running check). */
  function checkNow(onDownload?: () => void): Promise<CheckAnswer> {
    if (installed) return Promise.resolve('ready');
    if (inFlight) return inFlight;
    const check = runCheck(onDownload).finally(() => {
      inFlight = null;
    });
    inFlight = check;
    return check;
  }

  /** Ends the process and starts the installed version; a failure leaves things as they are. */
  async function restart(): Promise<void> {
    await host('app_restart').catch(() => undefined);
  }

  /** Starts the hourly checks once per page; their failures are ignored. */
  function start(): void {
    if (started) return;
    started = true;
    const automatic = () => void checkNow().catch(() => undefined);
    automatic();
    every(automatic, UPDATE_CHECK_INTERVAL_MS);
  }

  return {
    checkForUpdate,
    checkNow,
    restart,
    start,
    isUpdateReady: () => updateReady,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export type UpdateChecker = ReturnType<typeof createUpdateChecker>;

export const updateChecker = createUpdateChecker();

/**
 * For the user menu and the side rail: check-now, restart and whether an update waits for a
 * restart. The first component to use it starts the hourly checks.
 */
export function useUpdateChecker(checker: UpdateChecker = updateChecker) {
  const updateReady = useSyncExternalStore(checker.subscribe, checker.isUpdateReady);
  useEffect(() => checker.start(), [checker]);
  return { checkNow: checker.checkNow, restart: checker.restart, updateReady };
}
