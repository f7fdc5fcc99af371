// Reload to content in Chromium: how long after a reload a page shows its content, and which
// requests it made on the way, relative to the start of the navigation.
import type { Page } from 'playwright-core';

/** What a portal page counts as content: the file browser's first row. */
export const FILE_ROWS = '[data-testid="file-browser-row"]';

/** One request of the reloaded page, in milliseconds from the start of its navigation. */
export interface TimedRequest {
  path: string;
  startMs: number;
  endMs: number;
}

export interface ReloadFigures {
  /** From the start of the navigation to the first frame painted with the content in it. */
  contentMs: number;
  /** The page's API requests and scripts, in the order they started. */
  requests: TimedRequest[];
}

/**
 * Installed before any of the page's own scripts: watches every frame for `selector` and keeps
 * the time of the first frame that has it, plus one task for the frame's paint.
 */
const watchForContent = (selector: string) => {
  const state = window as unknown as { __contentMs?: number };
  delete state.__contentMs;
  const frame = () => {
    if (document.querySelector(selector)) setTimeout(() => (state.__contentMs = performance.now()), 0);
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};

const readRequests = () =>
  performance
    .getEntriesByType('resource')
    .map((entry) => entry as PerformanceResourceTiming)
    .map((entry) => ({ url: new URL(entry.name), startMs: entry.startTime, endMs: entry.responseEnd }))
    .filter(({ url }) => url.pathname.startsWith('/api/') || url.pathname.endsWith('.js'))
    .map(({ url, startMs, endMs }) => ({ path: url.pathname + url.search, startMs, endMs }));

/** Prepares `page` so that every later navigation records its content time. */
export async function watchContent(page: Page, selector: string): Promise<void> {
  await page.addInitScript(watchForContent, selector);
}

/** Reloads `page` (prepared by `watchContent`) and times it until its content is painted. */
export async function reloadToContent(page: Page, timeoutMs = 30_000): Promise<ReloadFigures> {
  await page.reload({ waitUntil: 'commit' });
  // Polled from here: the portal's content policy forbids the page evaluating strings itself.
  const deadline = Date.now() + timeoutMs;
  let contentMs: number | undefined;
  while ((contentMs = await page.evaluate(() => (window as { __contentMs?: number }).__contentMs)) === undefined) {
    if (Date.now() > deadline) throw new Error(`no content at ${page.url()} within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  const requests = await page.evaluate(readRequests);
  return { contentMs, requests: requests.sort((a, b) => a.startMs - b.startMs) };
}
