// The file page's viewers in the real desktop window: the PDF renderer runs in its worker, made
// from the embedded assets over the private scheme, the video loads its metadata with the web
// view's codecs and toggles the window's full screen, and the audio waveform is drawn. Preflight
// runs on the demo PDF and its chosen finding is highlighted on the page.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, it } from 'vitest';
import { expectAccessibleWindow } from '../support/accessibility';
import { type DesktopWindow, keepScreenshot, repoRoot } from '../support/desktop-session';
import { clearVault, control, portalShown, signIn, useDesktopPortalUnderTest } from '../support/desktop-steps';
import { expectStoredPeaks, READ_STORED_WAVEFORM } from '../support/recording-peaks';

const local = useDesktopPortalUnderTest();
let win: DesktopWindow | undefined;

/** The demo file's id, read from the local server's database. */
async function demoFileId(name: string): Promise<string> {
  const { stdout } = await promisify(execFile)('sqlite3', [
    join(local.server.dataDir, 'vellumdesk.db'),
    `SELECT id FROM files WHERE name = '${name}' LIMIT 1;`,
  ]);
  return stdout.trim();
}

async function openFile(target: DesktopWindow, name: string): Promise<void> {
  const id = await demoFileId(name);
  await target.execute(
    `history.pushState(null, '', '/files/file/${id}'); dispatchEvent(new PopStateEvent('popstate'));`,
  );
  await target.waitFor(`return document.querySelector('h1')?.textContent === ${JSON.stringify(name)};`, name);
}

/** Every worker the page makes from now on, with its address, its kind and the messages it sends. */
const RECORD_WORKERS = `
  const Original = window.Worker;
  window.__workers = [];
  window.Worker = class extends Original {
    constructor(url, options) {
      super(url, options);
      const made = { url: new URL(String(url), location.href).href, type: options?.type ?? 'classic', messages: 0 };
      window.__workers.push(made);
      this.addEventListener('message', () => made.messages++);
    }
  };`;

interface MadeWorker {
  url: string;
  type: string;
  messages: number;
}

// Studio North's brand colour, teal, as the page computes it.
const STUDIO_NORTH_TEAL = 'rgb(15, 118, 110)';

/** The fill of the file page's Share button, which the page places into the title bar. */
const SHARE_FILL = `
  const share = [...document.querySelectorAll('header button')].find((button) => button.textContent.trim() === 'Share');
  return share ? getComputedStyle(share).backgroundColor : null;`;

describe('the viewers in the desktop window', () => {
  it('renders a PDF page with its text layer, plays video in full screen and draws the waveform', async () => {
    await clearVault();
    win = await local.openWindow();
    await signIn(win, local.server, 'admin@studio-north.test');
    await portalShown(win);

    await win.execute(RECORD_WORKERS);
    await openFile(win, 'brand-guidelines.pdf');
    await win.waitFor(`return document.querySelectorAll('.textLayer span').length > 0;`, 'the text layer', 30_000);
    // The document was read in the renderer's worker: a module worker from the page's own origin
    // answered, and the renderer never fell back to running its worker code on the page.
    const { origin, workers, fallback } = await win.execute<{
      origin: string;
      workers: MadeWorker[];
      fallback: boolean;
    }>(
      `return { origin: location.protocol + '//' + location.host, workers: window.__workers,
                fallback: globalThis.pdfjsWorker !== undefined };`,
    );
    const pdfWorker = workers.find((made) => made.url.includes('pdf.worker'));
    expect(pdfWorker, JSON.stringify(workers)).toBeDefined();
    expect(pdfWorker!.url.startsWith(`${origin}/`)).toBe(true);
    expect(pdfWorker!.type).toBe('module');
    expect(pdfWorker!.messages).toBeGreaterThan(0);
    expect(fallback).toBe(false);
    // The organisation's brand colours the title bar as they colour the page below it.
    await expect.poll(() => win!.execute<string | null>(SHARE_FILL)).toBe(STUDIO_NORTH_TEAL);
    await keepScreenshot('file-page-pdf.png');
    await expectAccessibleWindow(win, 'the file page of a PDF in the desktop window');

    await openFile(win, 'teaser.mp4');
    await win.waitFor(
      `const video = document.querySelector('video'); return !!video && video.duration > 0;`,
      'the video metadata',
      30_000,
    );
    // The player shows the length the element knows: five seconds, not the 0:00 of a lost length.
    await win.waitFor(
      `return document.querySelector('media-duration-display')?.shadowRoot?.querySelector('slot')?.textContent === '0:05';`,
      'the duration shown',
    );
    await win.waitFor(`return !!document.querySelector('button[aria-label="Comment at 0:03"]');`, 'the markers');
    await expectAccessibleWindow(win, 'the file page of a video in the desktop window');
    await win.click(await win.findCss('media-fullscreen-button[aria-label="Enter fullscreen"]'));
    await win.waitFor(
      `return !!document.querySelector('media-fullscreen-button[aria-label="Exit fullscreen"]');`,
      'the full-screen control',
    );
    await expect
      .poll(async () => (await win!.invoke('window_is_fullscreen')).ok && (await win!.invoke('window_is_fullscreen')))
      .toEqual({ ok: true, value: true });
    await keepScreenshot('file-page-video-fullscreen.png');
    await win.click(await win.findCss('media-fullscreen-button[aria-label="Exit fullscreen"]'));
    await expect.poll(async () => win!.invoke('window_is_fullscreen')).toEqual({ ok: true, value: false });

    await openFile(win, 'voiceover.mp3');
    await win.waitFor(
      `return !!document.querySelector('[data-testid=waveform][data-state=ready]');`,
      'the waveform',
      30_000,
    );
    await keepScreenshot('file-page-audio.png');
    await expectAccessibleWindow(win, 'the file page of a recording in the desktop window');
    // Decoded in pieces by the web view's own decoder, the peaks are those of the whole recording.
    await expectStoredPeaks(await win.execute<string | null>(READ_STORED_WAVEFORM), 'voiceover.mp3');

    // So are a WAV recording's, its bytes given in place of the demo recording's.
    const wav = (await readFile(join(repoRoot, 'build/samples/voiceover.wav'))).toString('base64');
    await win.execute(
      `const bytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
       const fetchFromNetwork = (window.__fetchFromNetwork = window.fetch);
       window.fetch = (input, init) =>
         String(input).includes('/storage/') ? Promise.resolve(new Response(bytes)) : fetchFromNetwork(input, init);
       sessionStorage.clear();
       history.pushState(null, '', '/files'); dispatchEvent(new PopStateEvent('popstate'));`,
      [wav],
    );
    await win.waitFor(`return !document.querySelector('[data-testid=waveform]');`, 'the audio page closed');
    await openFile(win, 'voiceover.mp3');
    await win.waitFor(`return !!document.querySelector('[data-testid=waveform][data-state=ready]');`, 'the waveform');
    await expectStoredPeaks(await win.execute<string | null>(READ_STORED_WAVEFORM), 'voiceover.wav');
    await win.execute(`window.fetch = window.__fetchFromNetwork;`);
    // Three viewers, each checked by the accessibility gate in both themes.
  }, 300_000);
});

describe('preflight in the desktop window', () => {
  it('runs on the demo PDF and highlights the chosen finding on its page', async () => {
    win ??= await local.openWindow();
    if (!(await win.execute<boolean>(`return location.pathname.startsWith('/files');`))) {
      await clearVault();
      await signIn(win, local.server, 'admin@studio-north.test');
      await portalShown(win);
    }

    await openFile(win, 'brand-guidelines.pdf');
    await win.click(await control(win, 'Preflight'));
    await win.click(await control(win, 'Run Preflight'));
    const row = await win.waitFor<Record<string, string>>(
      `return [...document.querySelectorAll('section[aria-label=Preflight] li[data-finding-id] button')]
         .find((button) => button.textContent.startsWith('recieve')) ?? null;`,
      'the finding "recieve"',
      60_000,
    );
    await win.click(Object.values(row)[0]!);
    await win.waitFor(
      `return !!document.querySelector('[data-page-number="4"] [data-testid=preflight-highlights] [data-finding-id]');`,
      'the highlight on page 4',
    );
    await win.waitFor(`return !!document.querySelector('[data-page-number="4"][data-state=drawn]');`, 'page 4 drawn');
    await keepScreenshot('file-page-preflight.png', win);
  });
});
