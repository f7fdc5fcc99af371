// Reload to content, the same way in the desktop window and in Chromium: scripts run inside the
// page as function bodies (the waiting one hands its answer to `done`, which the caller binds:
// WebDriver's asynchronous callback, or a promise's resolve), and the driving steps over them.

import type { PageDriver } from '../support/page-driver';

/** One request of the reloaded page, in milliseconds from the start of its navigation. */
export interface TimedRequest {
  path: string;
  startMs: number;
  endMs: number;
}

export interface ReloadFigures {
  /** From the start of the navigation to the first painted frame with the content in it. */
  contentMs: number;
  /** The content was there at the first look: `contentMs` is then only an upper bound. */
  upperBound: boolean;
  /** The page's API requests and scripts, in the order they started. */
  requests: TimedRequest[];
}

/** What a portal page counts as content: the file browser's first row. */
const FILE_ROWS = '[data-testid="file-browser-row"]';

/** The document's time origin: a new one tells that the reload has happened. */
const timeOrigin = `return performance.timeOrigin;`;

/** Starts a reload and answers at once. */
const startReload = `setTimeout(() => location.reload(), 0); return true;`;

/**
 * Calls `done` once the file rows are in a painted frame (the frame, then one task for its
 * paint), with the time since the navigation started and the requests made until then.
 */
const afterContentPainted = `
  let looks = 0;
  const requests = () => performance.getEntriesByType('resource')
    .map((entry) => ({ url: new URL(entry.name), startMs: entry.startTime, endMs: entry.responseEnd }))
    .filter(({ url }) => url.pathname.startsWith('/api/') || url.pathname.endsWith('.js'))
    .map(({ url, startMs, endMs }) => ({ path: url.pathname + url.search, startMs, endMs }))
    .sort((a, b) => a.startMs - b.startMs);
  const frame = () => {
    looks++;
    if (document.querySelector('${FILE_ROWS}') !== null) {
      setTimeout(() => done({ contentMs: performance.now(), upperBound: looks === 1, requests: requests() }), 0);
    } else {
      requestAnimationFrame(frame);
    }
  };
  requestAnimationFrame(frame);`;

/** True once the page at `path` shows its file rows. */
export const contentShownAt = (path: string) =>
  `return location.pathname === ${JSON.stringify(path)} && document.querySelector('${FILE_ROWS}') !== null;`;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Reloads the page and times it until its file rows are painted. */
export async function reloadToContent(target: PageDriver, timeoutMs = 60_000): Promise<ReloadFigures> {
  const before = await target.run<number>(timeOrigin);
  await target.run(startReload);
  await target.until(`return performance.timeOrigin !== ${before};`, 'the reloaded document', timeoutMs);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await target.wait<ReloadFigures>(afterContentPainted);
    } catch (error) {
      // The new document may still be replacing the old one.
      if (Date.now() > deadline) throw error;
      await sleep(10);
    }
  }
}
