// Scripts run inside the page (in Chromium and in the desktop window alike) to time the viewers.
// Each is a function body: it starts work and returns at once, leaving its figures on
// `window.__bench`, or it reads a condition the caller polls.
import { WAVEFORM_KEY_PREFIX } from '../../web/review/viewers/preview-storage';

const AREA = `document.querySelector('[data-testid="preview-area"]')`;

/** Opens the file page as a link in the app would, and starts watching the first page drawn. */
export const openPdf = (path: string) => `
  const bench = (window.__bench = { startedAt: performance.now() });
  const observer = new MutationObserver(() => {
    if (document.querySelector('[data-page-number="1"][data-state="drawn"]')) {
      bench.firstPageMs = performance.now() - bench.startedAt;
      observer.disconnect();
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state'] });
  history.pushState(null, '', ${JSON.stringify(path)});
  dispatchEvent(new PopStateEvent('popstate'));`;

/** Scrolls straight to page `target` and times until it is drawn. */
export const jumpToPage = (target: number) => `
  const area = ${AREA};
  const first = document.querySelector('[data-page-number="1"]').parentElement;
  const second = document.querySelector('[data-page-number="2"]').parentElement;
  const pitch = second.getBoundingClientRect().top - first.getBoundingClientRect().top;
  const firstTop = first.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
  const bench = window.__bench;
  bench.jumpStartedAt = performance.now();
  const selector = '[data-page-number="${target}"][data-state="drawn"]';
  const observer = new MutationObserver(() => {
    if (document.querySelector(selector)) {
      bench.jumpMs = performance.now() - bench.jumpStartedAt;
      observer.disconnect();
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state'] });
  area.scrollTop = firstTop + pitch * ${target - 1};`;

/** Back to the top of the document. */
export const scrollToTop = `${AREA}.scrollTop = 0; return true;`;

/** One screen further down; answers whether the end was already reached. */
export const scrollOneScreen = `
  const area = ${AREA};
  const atEnd = area.scrollTop + area.clientHeight >= area.scrollHeight - 1;
  area.scrollTop += area.clientHeight;
  return atEnd;`;

/** True when every page in view is drawn. */
export const pagesInViewDrawn = `
  const box = ${AREA}.getBoundingClientRect();
  const inView = [...document.querySelectorAll('[data-page-number]')].filter((page) => {
    const rect = page.getBoundingClientRect();
    return rect.bottom > box.top && rect.top < box.bottom;
  });
  return inView.length > 0 && inView.every((page) => page.getAttribute('data-state') === 'drawn');`;

/**
 * Opens the audio file page and times its waveform: from the first placeholder to the drawn
 * peaks. Gaps between two turns of the event loop are read through a timer chain, so that WebKit,
 * which reports no long tasks, is measured the same way as Chromium. They are kept apart: those
 * before the first frame with the placeholder was painted belong to the page's opening, which is
 * the same with a stored waveform; those after it, while the peaks are computed, to the waveform.
 */
export const openAudio = (path: string) => `
  const bench = (window.__bench = {
    startedAt: performance.now(), longestGapMs: 0, gapsOver50: 0, gaps: [], longestOpeningGapMs: 0,
  });
  bench.drawn = new Promise((resolve) => (bench.whenDrawn = resolve));
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    const gap = now - last;
    if (bench.computingFrom === undefined || last < bench.computingFrom) {
      bench.longestOpeningGapMs = Math.max(bench.longestOpeningGapMs, gap);
    } else if (bench.readyMs === undefined) {
      bench.longestGapMs = Math.max(bench.longestGapMs, gap);
      if (gap > 50) {
        bench.gapsOver50++;
        bench.gaps.push(Math.round(now - bench.placeholderAt) + ' ms: ' + Math.round(gap) + ' ms');
      }
    }
    last = now;
    if (bench.readyMs === undefined) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const observer = new MutationObserver(() => {
    const waveform = document.querySelector('[data-testid="waveform"]');
    if (!waveform) return;
    if (bench.placeholderAt === undefined) {
      bench.placeholderAt = performance.now();
      // Once the frame holding the placeholder has been painted.
      requestAnimationFrame(() => setTimeout(() => (bench.computingFrom = performance.now()), 0));
    }
    if (waveform.getAttribute('data-state') === 'ready') {
      bench.readyMs = performance.now() - bench.placeholderAt;
      bench.fromOpenMs = performance.now() - bench.startedAt;
      observer.disconnect();
      bench.whenDrawn();
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state'] });
  history.pushState(null, '', ${JSON.stringify(path)});
  dispatchEvent(new PopStateEvent('popstate'));`;

/**
 * Hands over the figures once the peaks are drawn, waiting in the page: asking it over and over
 * meanwhile would add the driver's own work to the event loop being measured.
 */
export const waveformFigures = `window.__bench.drawn.then(() => {
  const { whenDrawn, drawn, ...figures } = window.__bench;
  done(figures);
});`;

/** Back to the files list, with the computed waveforms forgotten, for the next opening to compute. */
export const leaveAndForgetWaveforms = `
  for (const key of Object.keys(sessionStorage)) {
    if (key.startsWith(${JSON.stringify(WAVEFORM_KEY_PREFIX)})) sessionStorage.removeItem(key);
  }
  history.pushState(null, '', '/files');
  dispatchEvent(new PopStateEvent('popstate'));`;

/** Whether the file page has gone. */
export const filePageClosed = `return !document.querySelector('[data-testid="waveform"]');`;

/** The figures so far. */
export const readFigures = `return window.__bench;`;
