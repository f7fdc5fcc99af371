// Scripts run inside the page (in Chromium and in the desktop window alike) to time the file
// browser. Each is a function body: it starts work and returns at once, leaving its figures on
// `window.__bench`, or it reads a value the caller polls.
//
// "Painted" is taken as the first animation frame in which the awaited rows are in the document,
// plus one task: the frame's paint runs between the two.

const TABLE = `document.querySelector('[data-testid="file-browser-table"]')`;
const FIRST_NAME = `document.querySelector('[data-testid="file-browser-row"] a[data-row-focus]')?.textContent ?? null`;

/** Calls `done(elapsed)` after the first paint in which `ready()` holds. */
const afterPaintWhen = `
  const afterPaintWhen = (startedAt, ready, done) => {
    const frame = () => {
      if (ready()) setTimeout(() => done(performance.now() - startedAt), 0);
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  };`;

/** Opens a folder as a link in the app would and times until its rows are painted. */
export const openFolder = (path: string, fileCount: number) => `
  ${afterPaintWhen}
  const bench = (window.__bench = { sorts: [] });
  const startedAt = performance.now();
  afterPaintWhen(
    startedAt,
    () => ${TABLE}?.getAttribute('aria-rowcount') === '${fileCount + 1}' &&
      document.querySelector('[data-testid="file-browser-row"]') !== null,
    (elapsed) => {
      bench.openMs = elapsed;
      bench.rowsDrawn = document.querySelectorAll('[data-testid="file-browser-row"]').length;
    },
  );
  history.pushState(null, '', ${JSON.stringify(path)});
  dispatchEvent(new PopStateEvent('popstate'));`;

/** Clicks the header of `label` and times until the first row shows another name. */
export const clickSortHeader = (label: string) => `
  ${afterPaintWhen}
  const bench = window.__bench;
  const header = [...${TABLE}.querySelectorAll('th[aria-sort]')].find((th) => th.textContent.trim() === ${JSON.stringify(label)});
  const before = ${FIRST_NAME};
  const startedAt = performance.now();
  header.querySelector('button').click();
  afterPaintWhen(startedAt, () => (${FIRST_NAME}) !== before, (elapsed) => bench.sorts.push(elapsed));`;

/** Leaves for another address and answers at once. */
export const leaveFor = (path: string) => `
  history.pushState(null, '', ${JSON.stringify(path)});
  dispatchEvent(new PopStateEvent('popstate'));
  return true;`;

/** True once the file browser's table is shown at `path`. */
export const browserShownAt = (path: string) =>
  `return location.pathname === ${JSON.stringify(path)} && ${TABLE} !== null;`;

/** True once no table of `fileCount` rows is shown. */
export const folderGone = (fileCount: number) =>
  `return ${TABLE}?.getAttribute('aria-rowcount') !== '${fileCount + 1}';`;

/** The page's JavaScript heap in MiB where the engine tells it (Chromium), else null. */
export const jsHeapMib = `
  const memory = performance.memory;
  return memory ? Math.round(memory.usedJSHeapSize / 1048576) : null;`;

/** Where the page is and what it shows, for a message when a wait runs out. */
export const pageState = `(() => [location.pathname, ${TABLE}?.getAttribute('aria-rowcount'), document.body.innerText.slice(0, 400)].join(' | '))()`;

/** The figures so far. */
export const readFigures = `return window.__bench;`;
