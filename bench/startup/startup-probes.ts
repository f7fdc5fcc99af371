// Scripts run inside the page (in the desktop window, MiniBrowser and Chromium alike) to time
// start-up. Each is a function body; the waiting ones hand their answer to `done`,
// which the caller binds (WebDriver's asynchronous callback, or a promise's resolve).

const ROWS = `document.querySelector('[data-testid="file-browser-row"]')`;

/** The files list with its rows: the portal's content for the demo admin. */
export const filesListShown = `return location.pathname === '/files' && ${ROWS} !== null;`;

/** The page's first contentful paint in epoch milliseconds, or null before it. */
export const firstPaintAt = `
  const paints = performance.getEntriesByType('paint');
  const first = paints.find((entry) => entry.name === 'first-contentful-paint') ?? paints[0];
  return first ? performance.timeOrigin + first.startTime : null;`;

/**
 * Calls `done` once the files list's rows are in a painted frame: with the epoch time of that
 * frame, and whether they were already there at the first look (the time is then only an upper
 * bound).
 */
export const afterFilesListPainted = `
  let looks = 0;
  const frame = () => {
    looks++;
    if (location.pathname === '/files' && ${ROWS} !== null) {
      setTimeout(() => done({
        at: performance.timeOrigin + performance.now(),
        atFirstLook: looks === 1,
      }), 0);
    } else {
      requestAnimationFrame(frame);
    }
  };
  requestAnimationFrame(frame);`;

/** The names and addresses of the files the files list links to, in its order. */
export const fileLinks = `
  return [...document.querySelectorAll('[data-testid="file-browser-row"] a[data-row-focus]')]
    .map((link) => ({ name: link.textContent.trim(), href: link.getAttribute('href') }))
    .filter(({ href }) => href && href.includes('/files/file/'));`;

/** Moves to another address inside the application, as a link would; answers at once. */
export const moveTo = (path: string) => `
  history.pushState(null, '', ${JSON.stringify(path)});
  dispatchEvent(new PopStateEvent('popstate'));
  return true;`;

/** True once a file page shows its preview: a viewer, a placeholder's end, or its fallback card. */
export const fileShown = (path: string) => `
  if (location.pathname !== ${JSON.stringify(new URL(path, 'https://portal').pathname)}) return false;
  const area = document.querySelector('[data-testid="preview-area"]');
  return area !== null && area.querySelector('img, canvas, video, audio, iframe, pre, article, button, p') !== null;`;
